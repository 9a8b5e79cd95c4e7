#pragma once

class QIcon;
class TActionRegistry;
class TFileName;
struct TMenuAndBarBuilderHelper;
template <class T>
class TFlexList;

/// Offers files as commands whose argument is the file's name, with folders as sub-menus (or, on a command bar, as
/// tool buttons with a drop-down menu): the command is the record's item key, the target its menu or command bar.
/// Each entry gets the property "_cm_MenuItemId", the file's position plus `firstId`. `extensions` ("dat|xml") are
/// cut from the names shown; factory files get "%factory%/" before their argument. Returns the number of entries.
/// Main thread.
int PopulateMenuFromFileList(TMenuAndBarBuilderHelper& target, const TFlexList<TFileName>& files,
                             const char* extensions, const QIcon* folderIcon, TActionRegistry* registry, int firstId,
                             bool factory);
