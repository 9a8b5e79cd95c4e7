#pragma once

#include "base/files/file_interface.h"

/// The output file behind an encoder.
class IAudioFileStreamer {
public:
    /// 0, or -1 on failure.
    virtual int32_t WriteAt(int64_t position, const void* data, int32_t size) = 0;
    /// Reads back what was written: `size`, or 0 on failure.
    virtual int32_t ReadAt(int64_t position, void* buffer, int32_t size) = 0;
    virtual int32_t CloseFile() = 0;

protected:
    ~IAudioFileStreamer() = default;
};

/// Input for a decoder that has no positions, such as the bytes that an encoder is producing.
class IEncodedStream : public IFile {
public:
    /// Takes the next bytes, as many as there are but no more than `size`.
    virtual void ReadNext(char* buffer, int32_t size) = 0;
};

/// What the host offers a format module, which keeps a copy. Separately built modules rely on the layout.
/// The services may be called on whichever thread called the module, and none of them throws.
struct FIO_THostInfo {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t release = 0;
    int32_t build = 0;

    /// 0 when all the bytes were read, else -1. The file is a TFile or an IEncodedStream.
    int32_t (*ReadFile)(IFile* file, int64_t position, char* buffer, int32_t size) = nullptr;
    int32_t (*StreamWrite)(IAudioFileStreamer* stream, int64_t position, const void* data, int32_t size) = nullptr;
    int32_t (*StreamClose)(IAudioFileStreamer* stream) = nullptr;
    int32_t (*StreamRead)(IAudioFileStreamer* stream, int64_t position, void* buffer, int32_t size) = nullptr;
    /// -1 for a null file.
    int64_t (*GetFileSize)(IFile* file) = nullptr;
    QString (*GetFileName)(IFile* file) = nullptr;

    void* (*Alloc)(int32_t size, int32_t zero) = nullptr;
    void* (*Realloc)(void* block, int32_t size) = nullptr;
    void (*Free)(void* block) = nullptr;

    /// The QLocale::Language of the user interface.
    int32_t language = 0;
};

/// The record that every initialiser receives. Built-in modules may use it in place of a copy of their own.
const FIO_THostInfo& GetFioHostInfo();

/// Null when there is no memory.
void* FioAlloc(int32_t size, int32_t zero);
void* FioRealloc(void* block, int32_t size);
void FioFree(void* block);
