#pragma once

#include "base/core/ref_counted.h"
#include "base/strings/tstring.h"

class TTaggedInputStream;
class TTaggedOutputStream;

/// The CD-Text of an album or of one track. The texts are UTF-8, whatever character code the disc gets.
struct TCdAlbumInfo : TRefCounted<TAtomicReferenceCounter> {
    static constexpr quint8 kEnglish = 9;

    void Write(TTaggedOutputStream& stream, const char* tag, int index = 0) const;
    /// False, with the record unchanged, when the chunk is missing.
    bool Read(TTaggedInputStream& stream, const char* tag, int index = 0);

    bool operator==(const TCdAlbumInfo& other) const;

    TAString title;
    TAString performer;
    TAString songwriter;
    TAString composer;
    TAString arranger;
    TAString message;

    // The rest has a meaning in the album's record only.
    TAString discId;
    TAString genre;
    TAString provider;
    quint16 genreCode = 0;
    quint8 characterCode = 0;
    quint8 languageCode = kEnglish;
    quint8 copyright = 0;
};

/// Shares a CD-Text record until it is changed. Never null: it starts on the process's default record.
class TCdAlbumInfoRef {
public:
    TCdAlbumInfoRef();
    TCdAlbumInfoRef(const TCdAlbumInfoRef&) = default;
    TCdAlbumInfoRef& operator=(const TCdAlbumInfoRef&) = default;

    const TCdAlbumInfo& operator*() const { return *m_record; }
    const TCdAlbumInfo* operator->() const { return m_record.get(); }

    /// The record for writing, private to this handle.
    TCdAlbumInfo& Detach();
    /// For reading from a stream: as Detach, but a shared record is replaced by a default one.
    TCdAlbumInfo& DetachBlank();

    /// Compares the values.
    bool operator==(const TCdAlbumInfoRef& other) const;

private:
    TRef<const TCdAlbumInfo> m_record;
};
