#pragma once

#include <QString>
#include <exception>

namespace tarnbeck::board {

// Whether the build names the maker's web address.
bool hasMakerAddress();

// The maker's web address without a closing slash; empty when the build names none.
QString makerAddress();

// Where a text sends a person who needs more help: the maker's web address when the build names
// one, else the manual page `localPage` (for example "man boardmend") that the package installs.
QString helpAddress(const QString& localPage);

// The maker's repair / update web page, or the manual page that says how to repair a folder.
QString repairPage();

// Whom a failure is reported to: the maker's support e-mail address, or the computer person.
QString supportContact();

// The last sentence of the boxes that say the network refuses the tables.
QString ifErrorPersists();

// What to say when a program cannot open its office's tables: a server office's own reason when
// its server cannot be reached or does not let this person in (never the folder's advice, which
// would send an administrator the wrong way), else `folderText`.
QString officeRefusal(const std::exception& error, const QString& folderText);

// The advice that follows many failure reports: where to get the repair / update file.
QString repairAdvice();

// Said when a program is started in a folder that holds no office's tables at all; `startIn` says how
// to start the program in the office folder.
QString notAnOfficeFolder(const QString& folder, const QString& startIn);

inline const QString GoneForTheDay = QStringLiteral("Gone For The Day");

} // namespace tarnbeck::board
