#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/documents/doc_factory.h"

#include <QCoreApplication>

#include <memory>

namespace {

/// The kind of audio files whose type the program does not know: it gives them a name, an icon, a filter that takes
/// any file and remembered folders, and creates no documents itself.
class TUnknownWaveDocFactory final : public TDocFactory {
public:
    static constexpr int kKindId = 0x4000;

    TUnknownWaveDocFactory() : TDocFactory("UnknownWave", kKindId, nullptr)
    {
        iconName = "926";
        displayName = QCoreApplication::translate("Audio", "Unknown Wave File");
        pluralDisplayName = QCoreApplication::translate("Audio", "Unknown Wave Files");
        openFilterText = QStringLiteral("*.*|*.*");
        saveFilterText = openFilterText;
        // Never the kind that a file's type leads to.
        flags.hiddenKind = true;
        // TODO(qtx): the integer kind option 1 and the flag that the XML and edit-list kinds share, once the document
        // manager reads them.
    }
};

std::unique_ptr<TUnknownWaveDocFactory> gUnknownWaveFactory;

TAutoSetting gUnknownWaveDocSetting(
    200, "UnknownWaveDoc",
    [](TTaggedInputStream* stream) {
        gUnknownWaveFactory = std::make_unique<TUnknownWaveDocFactory>();
        if (stream)
            gUnknownWaveFactory->LoadSettings(*stream, "UnknownWaveDoc");
    },
    [](TTaggedOutputStream* stream) {
        if (stream && gUnknownWaveFactory)
            gUnknownWaveFactory->SaveSettings(*stream, "UnknownWaveDoc");
        gUnknownWaveFactory.reset();
    });

} // namespace
