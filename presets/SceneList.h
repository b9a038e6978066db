// The registers that an upload copies from a preset file into the device: the tuning of the six
// outputs and the global settings. Everything else (modes, inputs, device settings) keeps the
// device's values.
#pragma once

#include <vector>

// 632 register numbers in ascending order.
const std::vector<int> &SceneRegisters();
