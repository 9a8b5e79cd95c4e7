#pragma once

namespace Quillmark::DSP::Tool {

/// A tool is configured while idle, takes all its memory in create(), is then used by one thread at a time without
/// allocating, and gives the memory back in destroy() or in its destructor. Boolean results are true on FAILURE.
class BaseDynamicTool {
public:
    virtual ~BaseDynamicTool();

    /// A tool whose create() failed still counts as created.
    virtual bool create();
    virtual bool destroy();
    /// Clears running state and keeps the memory.
    virtual void reset();

    bool created = false;

protected:
    BaseDynamicTool() = default;
    BaseDynamicTool(BaseDynamicTool&&) = default;
    BaseDynamicTool& operator=(BaseDynamicTool&&) = default;
};

/// The deleter for owning pointers to tools. Accepts null.
void destroyAndDeleteTool(BaseDynamicTool* tool);

} // namespace Quillmark::DSP::Tool
