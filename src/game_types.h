#pragma once
// Registration of the game's component types, and the hooks the game installs
// into the platform at start-up (the vehicle's engine events). Each game folder
// registers its types in its own function.
namespace bg {

void registerGameTypes();  // all of the below, once
void registerRouteTypes();
void registerChallengeTypes();
void registerActorTypes();
void registerSoundTypes();
void registerStuntTypes();
void registerFrontendTypes();
void registerEffectTypes();

// Connects the vehicle's engine start/stop reports to the game.
void installGameHooks();

}  // namespace bg
