#pragma once

class TFileName;

/// The requests that the file layer makes of the disk.
enum class EFileOperation { Open, Read, Write, Resize, Flush, Close, Rename, Remove, CreateFolder };

/// Stands in for a failing disk. It is asked before every operation, on the thread that performs it, one call at a
/// time.
class IFileFaultSource {
public:
    /// The errno value with which the operation fails, or 0 to let it go ahead.
    virtual int GetFault(EFileOperation operation, const TFileName& path) = 0;

protected:
    ~IFileFaultSource() = default;
};

/// Installs a source, or none, and returns the previous one, which is no longer being called by then.
IFileFaultSource* SetFileFaultSource(IFileFaultSource* source);

/// True, with errno set, when the operation has to fail. Costs one atomic load while no source is installed.
bool IsFileFaultDue(EFileOperation operation, const TFileName& path);
