// The models of the two modes, as "Model/..." templates: the plane ("Model/Plane", a body
// turned so that the rig's (270, 0, 0) mounting levels it, with a "Body/Propeller") and one
// stretch of the cloud floor ("Model/Cloud", 30 units along the run).
#pragma once

namespace mode_models {
// Registers the templates unless they are there already.
void Register();
}  // namespace mode_models
