// The equaliser page's measurement overlay: a measured response drawn on the graph with the
// response it would have through the channel's filters.
#include "tuning/CWin_EQ.h"

void CWin_EQ::loadMeasurement() {}

void CWin_EQ::removeMeasurement() {}

bool CWin_EQ::hasMeasurement() const
{
    return false;
}
