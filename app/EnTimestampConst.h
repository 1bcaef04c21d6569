#pragma once

#include <QString>

#include "IniFile.h"

// Where the tool keeps its files, and the encryption of the account store's values.
//
// The profile folder is "Tempril2" in the user's local data folder ($XDG_DATA_HOME, else ~/.local/share),
// private to the user (created 0700). Profile file names come from the fixed name "Tempril.exe", whatever
// the executable is called; a file of the same name beside the executable seeds a missing profile file.
// Nothing is cached: every call works its result out anew.

// "Tempril.exe", the name the profile file names are made from.
QString ProgramFileName();
// The profile folder's path without a trailing "/"; creates the folder chain when it is missing.
QString ProfileFolder();
// The profile file with extension ext (with its leading dot); when it is missing and a regular file of that
// name lies beside the executable, that file is copied in first (owner-only; never over an existing file).
QString ProfileFilePath(const QString& ext);
QString DateRegexFilePath();
QString TimeRegexFilePath();
QString AccountFilePath();
QString SettingsFilePath();
// The executable's path with its extension replaced by ".lang".
QString LanguageFilePath();

// A password made from the volume that holds path: 32 lowercase hexadecimal digits, the same at every call
// for one volume, for the file system's whole life (reboots, resizing, files written), and different for
// another. It is never stored.
QString DriveBoundKey(const QString& path);
// The password that earlier versions made from the volume's reported id and size. Those change between
// boots on some file systems and as a pool grows or fills, but where they held, the accounts stored under
// it are still read.
QString FormerDriveBoundKey(const QString& path);
// DriveBoundKey of the account store.
QString AccountFileKey();
// The encrypted text of text; an empty passwd means AccountFileKey.
QString EncryptAccountText(const QString& text, const QString& passwd);
// The plain text, or the empty text when it cannot be decrypted; an empty passwd means AccountFileKey, and then
// a text that does not decrypt under it is tried under the former key of the account store's volume.
// Raises EConvertError on a text that is not hexadecimal.
QString DecryptAccountText(const QString& text, const QString& passwd);

// The settings file as an INI file that only its owner may read (0600, kept at every rewrite).
TIniFile OpenSettingsFile();
// The account store as an INI file that only its owner may read (0600, kept at every rewrite).
TIniFile OpenAccountStore();
