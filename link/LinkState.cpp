// The process-wide link state.
#include "link/LinkState.h"

LinkState &TheLinkState()
{
    static LinkState state;
    return state;
}
