// Camera glides: 16 precomputed frames of rotation, position and scale, one applied per tick;
// the click actions that start one (look at a wall of the background cube, look straight at
// the surface under the pointer).
#pragma once

#include "view/view.h"

struct CameraFrame {
    Matrix3 rotation;
    Vec3 position;
    float scale = 1;
};

extern CameraFrame camtable[16];
extern int camposition;   // next frame to apply; 16 = no glide

// Puts the glide state back to its start (no glide).
void ResetCamera();

// Fills camtable and starts the glide. At its end the view-space direction `depth` (as seen
// now) points at the viewer and `up` points up; either may be nullptr (no such direction).
// The glide lands exactly on the target position and scale. A target the camera may not take
// (CameraFits) or a direction that is not finite starts nothing: a glide under way goes on.
// `measured` is the matrix the directions were measured with, and the frames turn it, so the
// glide lands on the orientation asked for even when rotation and freerotation differ after
// a trackball snap. Directions turned with Rotate (the start position, undo and redo, a jump
// to a surface) are measured with rotation, the default; CubeRotate measures with
// freerotation and passes it. With no direction every frame keeps `measured`.
void ChangeCamera(const Vec3* depth, const Vec3* up, Vec3 position, float scale,
                  const Matrix3& measured = mainview.rotation);

// Applies the next frame, if any, to rotation, freerotation, position and scale, rebuilds the
// shapes' view copies and requests a frame.
void PlayCamera();

// Glide to look at wall `wall` (0..5) of the background cube, the one clicked, its directions
// measured with freerotation: face on with the nearest up candidate as up, or, when already
// face on and upright, a quarter roll (what points right then points up). Another wall
// number does nothing.
void CubeRotate(int wall);

// Glide to look straight at the surface of shape `shape` (the shape of the side clicked) under
// the pointer: of the triangles of its drawn copy (ShownCopy) under mouse (x, y) the nearest,
// whose depth goes into mouse.z, faces the viewer at the end, centred on the clicked spot just
// off the surface. Nothing happens when no triangle lies under the pointer, when the shape is
// not drawn or its drawn copy holds no positions, or for an index out of range.
void JumpSurface(int shape);
