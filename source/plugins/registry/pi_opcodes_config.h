#pragma once

class TAbstractOpcodes;
class TConfig;

/// Writes the parameters of a block into the current section of the configuration, one key per stored, named
/// parameter by its kind; keys of other names stay. One thread at a time.
void StoreOpcodesInConfig(TAbstractOpcodes& block, TConfig& config);
/// Reads them back; a missing key gives 0 or the empty value.
void RestoreOpcodesFromConfig(TConfig& config, TAbstractOpcodes& block);
