#pragma once
// Where a template file is. The settings name templates the way the program
// always has: a setting (RAPORYOL, FATURA_YOL, ...) holds a file or a folder,
// the prints append a file name to it ("\musteriliste.fr3", "sf.fr3"), and
// some prints use the fixed folder "C:\Arvelon5\Rapor\" or "Rapor\" beside
// the program. All of those lead to the program's reports folder here.
#include <QString>

namespace kit::report {

// The reports folder: the one set with setReportsBase(), else
// <appHome()>/reports when it exists, else the source tree's reports/ folder.
QString reportsBase();
void setReportsBase(const QString &folder);   // empty: back to the default

// The file a template setting and name lead to:
//  - backslashes become slashes;
//  - a setting that names a file (an existing file, or a name with an
//    extension) serves its folder when a name is appended, and itself when
//    the name is empty; a setting that names a folder gets the name appended,
//    with or without a separator in between;
//  - an empty setting leaves the name alone (a name may be a whole path);
//  - "C:\Arvelon5\Rapor\..." (any drive letter or case) and a relative
//    "Rapor\..." map into `base`; any other relative path and a bare file name
//    are taken from `base`; another Windows path keeps what follows its
//    "Rapor" folder, or else its file name, under `base`;
//  - on the disk, every part of the path matches in any letter case.
// `base` empty: reportsBase(). The file need not exist: a missing template is
// reported by whoever loads it (Report::loadFromFile).
QString resolveTemplate(const QString &setting, const QString &name = {}, const QString &base = {});

// The template a document's setting names: the file itself, or `fileName` in
// the folder it names (an empty setting: the reports folder).
QString templateFromSetting(const QString &setting, const QString &fileName);

// The templates the program ships are also built into it, under their paths
// in the reports folder. A file of the reports folder that is missing on the
// disk is read from there (Report::loadFromFile); a file elsewhere is not.
// The built-in template at `relativePath` ("musteriliste.fr3"), any letter
// case, or empty when the program ships none.
QString builtInTemplate(const QString &relativePath);
// The built-in copy of `path`, a file in reportsBase(), or empty when `path`
// lies elsewhere or the program ships no such template.
QString builtInCopyOf(const QString &path);

} // namespace kit::report
