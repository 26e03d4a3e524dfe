#pragma once
// Registration of the engine's own component types with the registry. Each
// platform folder registers its types in its own function.
namespace bg {

void registerPlatformTypes();  // all of the below, once
void registerUiTypes();        // Label, Button, Image, Meter, Renderer, Camera, Skybox
void registerAudioTypes();     // AudioSource
void registerAnimTypes();      // Animator
void registerPhysicsTypes();   // Collider, Rigidbody
void registerVehicleTypes();   // BusVehicle, BusProfile, driving camera
void registerPathTypes();      // PathMover

}  // namespace bg
