// The equaliser page's filter text files: the ten bands of the page's channel read from and
// written to the plain-text filter lists that measurement and equaliser programs exchange.
#include "tuning/CWin_EQ.h"

void CWin_EQ::importFilters() {}

void CWin_EQ::exportFilters() {}
