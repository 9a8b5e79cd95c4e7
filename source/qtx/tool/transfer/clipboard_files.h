#pragma once

class QStringList;
class TFileNameList;

/// Replaces the list by the files on the clipboard (without `several`, the first only) that are documents of the kinds
/// with these keys, kind by kind. Main thread.
TFileNameList& ClipboardFileNames(TFileNameList& result, bool several, const QStringList& kinds);
