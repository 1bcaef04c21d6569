#pragma once

// Dialogs of the tool that are not built yet. Each does nothing until its real code lands, so the main
// window already calls them where they belong.

// The Setup dialog.
bool ShowSetupDialog();
