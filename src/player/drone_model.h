// The drone companion and its bolt, built from primitive parts and registered as templates
// "Model/Pet" and "Model/Laser". The drone faces +z like the runner it follows; its four
// rotors are children named "Rotor" (they spin about their own up axis) under a child "Body".
#pragma once

// Registers both templates; calling it again registers them afresh.
void RegisterDroneModels();
