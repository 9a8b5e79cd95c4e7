#pragma once

class TDocFactory;

/// The factory of the wave kind (kind id 1); null while there is no document manager or it has no such kind.
TDocFactory* WaveFactory();
