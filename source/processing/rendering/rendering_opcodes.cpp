/*
 * Defines the job's constructor and destructor where TDocument's header is included.
 */
#include "processing/rendering/rendering_opcodes.h"

#include "qtx/documents/document.h"

TRenderingOpcodes::TRenderingOpcodes() = default;

TRenderingOpcodes::~TRenderingOpcodes() = default;
