#pragma once

#include <QString>

// Creates every missing folder of an absolute path with mode 0700; folders that exist are left as they
// are. Failures show later, when the folder is used.
void MakePrivateFolderChain(const QString& path);
