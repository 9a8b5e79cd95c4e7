#pragma once

#include "base/file_names/file_name.h"
#include "base/settings/config_key.h"

/// A tree of named sections and text values, kept as plain text with braces: caches, marker lists, parameter blocks.
///
///     lru
///     {
///         Item1
///         {
///             File=/music/a.wav
///         }
///     }
///
/// Getters and setters work on the values of the current section. An index other than 0 is appended to the name.
/// The text has no quoting, so a line break in a name or value is written as a blank. One thread at a time.
class TConfig {
public:
    /// `flags` is a set of EConfigFlag.
    explicit TConfig(const char* rootName, unsigned flags = 0);
    /// Loads the file; a missing one gives an empty tree.
    TConfig(const char* rootName, const TFileName& file, bool saveOnDestruction = false, unsigned flags = 0,
            bool skipLoading = false);
    TConfig(const TConfig& other);
    TConfig& operator=(const TConfig& other);
    virtual ~TConfig();

    unsigned Flags() const { return m_flags; }
    const TFileName& FileName() const { return m_fileName; }
    void SetSaveOnDestruction(bool save) { m_saveOnDestruction = save; }

    /// These three make the root current. Parsing replaces the tree and never fails.
    void Parse(const char* text, int length);
    void Parse(const QByteArray& text) { Parse(text.constData(), text.size()); }
    QByteArray ToByteArray();
    /// A failure leaves the old file as it was, and is thrown or else shown to the user.
    bool Save(const TFileName& file, bool passErrorsOn = false);

    TConfigKey& Root() { return m_root; }
    const TConfigKey& Root() const { return m_root; }
    TConfigKey& Current() const { return *m_current; }
    void SetCurrent(TConfigKey& section) { m_current = &section; }
    /// Makes the parent of the current section current, if it has one.
    void LeaveKey();
    /// Makes a section of the current one current, creating it when it is missing.
    /// With `path`, "/" separates several names, and a leading one starts at the root.
    TConfigKey& GetKey(const char* name, int index = 0, bool path = false);
    /// Removes the sections below a key that hold no value. If the current section lay below it, the key becomes
    /// current.
    void PruneEmptySections(TConfigKey& start);

    void SetValue(const TAString& text, const char* name) { SetString(text, name); }
    void SetInt(int32_t value, const char* name, int index = 0);
    void SetInt64(int64_t value, const char* name, int index = 0);
    void SetUInt(uint32_t value, const char* name, int index = 0);
    void SetBool(bool value, const char* name, int index = 0);
    void SetString(const TAString& text, const char* name, int index = 0);
    void SetWideString(const TWString& text, const char* name, int index = 0);
    void SetQString(const QString& text, const char* name, int index = 0);
    /// Reals are stored bit for bit.
    void SetFloat(const char* name, int index, float value);
    void SetDouble(const char* name, int index, double value);
    /// No data removes the value.
    void SetBinary(const void* data, int length, const char* name, int index = 0);

    int32_t GetInt(int32_t fallback, const char* name, int index = 0) const;
    int64_t GetInt64(int64_t fallback, const char* name, int index = 0) const;
    bool GetBool(bool fallback, const char* name, int index = 0) const;
    TAString GetString(const TAString& fallback, const char* name, int index = 0) const;
    TWString GetWideString(const TWString& fallback, const char* name, int index = 0) const;
    QString GetQString(const QString& fallback, const char* name, int index = 0) const;
    /// The value under the legacy name may be Latin-1.
    QString GetQStringOrLegacy(const QString& fallback, const char* name, const char* legacyName, int index = 0) const;
    /// These also read decimal numbers. The fallback comes back rounded to two decimals.
    float GetFloat(const char* name, int index, float fallback) const;
    double GetDouble(const char* name, int index, double fallback) const;
    int GetBinarySize(const char* name, int index = 0) const;
    /// Returns the number of bytes delivered. A missing value gives the fallback or, when that is null, zeros and 0.
    int GetBinary(void* destination, const void* fallback, int length, const char* name, int index = 0) const;

    void (*keyCopiedHook)(TConfigKey& key, const TConfigKey& source) = nullptr;
    void (*keyDestroyedHook)(TConfigKey& key) = nullptr;

private:
    static TAString KeyName(const TAString& name, int index);
    void LoadFile();
    TConfigKey& EnterSection(const TAString& name);
    const TAString* FindText(const char* name, int index) const;

    unsigned m_flags = 0;
    TFileName m_fileName;
    bool m_saveOnDestruction = false;
    TConfigKey m_root;
    TConfigKey* m_current = &m_root;
};
