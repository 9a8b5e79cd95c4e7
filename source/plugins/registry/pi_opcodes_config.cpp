/*
 * Copies the active, named parameters of a block into configuration keys and back. Both directions
 * walk the block by index, use the parameter's key name as the configuration key and let KindOf
 * choose the accessor, so a change to how one kind is stored has to be made in both loops. A
 * missing number is restored as 0, while missing bytes leave the block's data alone.
 */
#include "plugins/registry/pi_opcodes_config.h"

#include "audio_engine/ae_opcodes.h"
#include "base/settings/config.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

namespace {

enum class EValueKind { None, Integer, Float, Text, Bytes, Double };

// Fills the description with a 0 to 1 Real before asking, so a block that leaves it untouched is
// treated as Float.
EValueKind KindOf(TAbstractOpcodes& block, qint32 index)
{
    TParameterInfo info;
    info.type = EParameterType::Real;
    info.minimum = 0.0;
    info.maximum = 1.0;
    info.step = 1.0;
    block.GetParameterInfo(index, &info);
    switch (info.type) {
    case EParameterType::Integer: return EValueKind::Integer;
    case EParameterType::Real:
    case EParameterType::RealWithText:
    // IntegerWithText shares the float path, so its value is not cut to a whole number when
    // stored.
    case EParameterType::IntegerWithText: return EValueKind::Float;
    case EParameterType::Text: return EValueKind::Text;
    case EParameterType::Bytes: return EValueKind::Bytes;
    case EParameterType::Double: return EValueKind::Double;
    }
    return EValueKind::None;
}

} // namespace

void StoreOpcodesInConfig(TAbstractOpcodes& block, TConfig& config)
{
    // TODO(pxn): the state chunk, its bank code and the editor state of hosted plug-ins (flag bit 0).
    for (qint32 i = 0; i < block.Count(); ++i) {
        const char* key = block.GetKeyName(i);
        if (!key || !block.IsParameterActive(i))
            continue;
        switch (KindOf(block, i)) {
        // Truncation goes toward zero: 2.9 is stored as 2 and -2.9 as -2.
        case EValueKind::Integer: config.SetInt(qint32(std::trunc(block.GetValue(i))), key); break;
        case EValueKind::Float: config.SetFloat(key, 0, float(block.GetValue(i))); break;
        case EValueKind::Double: config.SetDouble(key, 0, block.GetValue(i)); break;
        case EValueKind::Text: {
            qint32 count = 0;
            qint32 size = 1;
            if (block.GetDataSize(i, &count, &size) <= 0 || qint64(count) * size < 0)
                break;
            QByteArray text(count * size + 1, '\0');
            block.GetData(i, text.data(), count);
            // The terminator is written again after GetData, because the string below is built
            // from a plain zero-terminated pointer.
            text[count * size] = '\0';
            config.SetString(TAString(text.constData()), key);
            break;
        }
        case EValueKind::Bytes: {
            const QByteArray bytes = TAbstractOpcodes::GetOpcodesData(&block, i);
            // Empty data writes nothing, so a value stored earlier under the key stays.
            if (!bytes.isEmpty())
                config.SetBinary(bytes.constData(), bytes.size(), key);
            break;
        }
        case EValueKind::None: break;
        }
    }
}

void RestoreOpcodesFromConfig(TConfig& config, TAbstractOpcodes& block)
{
    // TODO(pxn): "__Gui__", "__Chunk__" and "BankCode" of hosted plug-ins.
    for (qint32 i = 0; i < block.Count(); ++i) {
        const char* key = block.GetKeyName(i);
        if (!key || !block.IsParameterActive(i))
            continue;
        switch (KindOf(block, i)) {
        case EValueKind::Integer: block.SetValue(i, config.GetInt(0, key)); break;
        case EValueKind::Float: block.SetValue(i, config.GetFloat(key, 0, 0.0f)); break;
        case EValueKind::Double: block.SetValue(i, config.GetDouble(key, 0, 0.0)); break;
        case EValueKind::Text: {
            const QByteArray text(config.GetString(TAString(), key).c_str());
            // The terminator counts too: a text of three characters is handed over with a count of
            // 4.
            block.SetData(i, text.constData(), text.size() + 1);
            break;
        }
        case EValueKind::Bytes: {
            const int length = config.GetBinarySize(key);
            if (length <= 0)
                break;
            QByteArray bytes(length, '\0');
            config.GetBinary(bytes.data(), nullptr, length, key);
            qint32 count = 0;
            qint32 size = 1;
            block.GetDataSize(i, &count, &size);
            // SetData is given elements, not bytes: 12 bytes with an element size of 4 make 3. The
            // lower bound of 1 keeps a reported size of 0 from causing a division by zero.
            block.SetData(i, bytes.constData(), length / std::max(size, 1));
            break;
        }
        case EValueKind::None: break;
        }
    }
}
