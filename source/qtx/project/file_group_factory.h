#pragma once

#include "qtx/documents/doc_factory.h"

/// The kind of file group files ("sfg"). Opening such a file reads the group and adds it to the project, where the
/// edit area shows its files; a file group is not a document of its own, so the opening answers no document.
class TFileGroupFactory : public TDocFactory {
public:
    TFileGroupFactory();

    /// The application's factory, null before the settings are loaded and after they are saved.
    static TFileGroupFactory* GetInstance();

    TRef<TDocument> OpenDocument(QWidget* parent, const TFileName& file, const std::shared_ptr<TDocMemento>& memento,
                                 bool openOption, int option, bool forceNew, void* kindOptions, bool* outFlag,
                                 bool lastFlag) override;
    /// A new empty group with two tab groups side by side, made active; no document.
    TRef<TDocument> NewDocument(QWidget* parent, const TSamplePattern* properties, bool flag, int option) override;
    TRef<TDocument> NewNamedDocument(QWidget* parent, const TFileName& file) override;

    /// Reads the group file and adds the group to the project, active unless `quietly`. A file already linked to a
    /// group of the project activates that group. False for a missing, damaged or foreign file.
    static bool OpenFileGroup(const TFileName& file, bool quietly);
};
