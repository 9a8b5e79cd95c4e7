/*
 * Maintains the created flag, by which the deleter knows whether to call destroy().
 */
#include "components/dsp/tools/base_dynamic_tool.h"

namespace Quillmark::DSP::Tool {

BaseDynamicTool::~BaseDynamicTool() = default;

bool BaseDynamicTool::create()
{
    created = true;
    return false;
}

bool BaseDynamicTool::destroy()
{
    created = false;
    return false;
}

void BaseDynamicTool::reset() {}

void destroyAndDeleteTool(BaseDynamicTool* tool)
{
    // Called before the delete, while the virtual call still reaches the subclass.
    if (tool && tool->created)
        tool->destroy();
    delete tool;
}

} // namespace Quillmark::DSP::Tool
