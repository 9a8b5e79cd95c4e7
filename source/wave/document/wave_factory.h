#pragma once

#include "qtx/documents/doc_factory.h"

/// The kind of audio-file documents, registered while the settings are loaded. Opening a file makes a wave over it;
/// a new document is an empty wave of the given properties. Main thread.
class TWaveFactory : public TDocFactory {
public:
    TWaveFactory();

    TRef<TDocument> OpenDocument(QWidget* parent, const TFileName& file, const std::shared_ptr<TDocMemento>& memento,
                                 bool openOption, int option, bool forceNew, void* kindOptions, bool* outFlag,
                                 bool lastFlag) override;
    TRef<TDocument> NewDocument(QWidget* parent, const TSamplePattern* properties, bool flag, int option) override;
    /// A new wave with the properties of the template file and, when it has one attached, its save format; with open
    /// mode 2 it is titled after the template. A template that is an audio file gives its sample format, rate and
    /// channels. Null for a file that is neither.
    TRef<TDocument> NewFromTemplateFile(QWidget* parent, const TFileName& templateFile, int openMode,
                                        bool flag) override;
    /// The wave view window of the wave.
    TDocView* CreateView(QObject* parent, TDocument* document) override;
    /// An empty wave memento, to read a stored one into.
    std::shared_ptr<TDocMemento> CreateMemento() override;
};

/// The factory of the wave kind; null while there is no document manager.
TDocFactory* WaveFactory();
