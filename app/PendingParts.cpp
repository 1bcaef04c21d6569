/*
 * Gives the Setup dialog a body that shows nothing and reports false.
 */
#include "PendingParts.h"

bool ShowSetupDialog()
{
    return false;
}
