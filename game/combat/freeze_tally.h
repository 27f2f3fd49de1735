// What froze during a run and how many ground blocks settled into tiles, for the headless
// summary. The freezing components and the ground block count here; a run starts at zero.
#pragma once

namespace frost {

struct FreezeTally {
    int unitsFrozen = 0;
    int blocksFrozen = 0;
    int chunksFrozen = 0;
    int blocksSettled = 0;
    static FreezeTally& Current();
};

}  // namespace frost
