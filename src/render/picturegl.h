// The picture renderer's steps that draw: one display list of the sorted triangles, replayed
// by four jittered passes for each of the 5 x 4 tiles and summed with weight 0.25 each (in the
// accumulation buffer, or by the same weighted sum of the read passes where the context has
// none). The same code runs in the window's context, one step per timer tick, and in an
// off-screen context, all steps at once. Needs OpenGL 1.1 at link time and the state of
// render/litgl.h set up in the current context.
#pragma once

#include <string>
#include <vector>

// What the window does around the steps; unset, nothing.
struct PictureHooks {
    void (*progress)(double percent) = nullptr;   // 0..100
    void (*finished)() = nullptr;                 // the picture is done (step 7)
};
extern PictureHooks picturehooks;

// The finished picture: PICTUREWIDTH x PICTUREHEIGHT RGBA, rows top to bottom (empty until a
// rendering finishes, and after ReleasePicture).
extern std::vector<unsigned char> finishedpicture;

// One step of the renderer while cisign is set, in the current context, whose drawable must
// be at least 256 x 256 pixels:
// 0 collect the small shapes (and name the display list); 1 round and collect one large shape
// per call; 2 the depth keys; 3 the sort; 4 the display list, farthest first; 5 the tile set-up,
// then at once 6: one jittered pass per call, a tile read into the picture after its fourth;
// 7 the end: finishedpicture holds the picture, the view's viewport and projection come back,
// everything else is released, cisign is cleared and picturehooks.finished is called.
// With cisign 0 (a cancel) it only releases what a rendering under way holds.
void CreateImageProgress();

// Runs every step at once (cisign set first, cleared by the end), calling `progress` as the
// window's progress bar would move; for the off-screen renderer and tests.
void RenderPictureNow();

// Frees finishedpicture.
void ReleasePicture();

// Writes the picture as PNG (compression 9) to `path` (write beside and rename, so a failure
// leaves no partial file); false with `error` set when it cannot be written.
bool SavePicturePng(const char* path, const std::vector<unsigned char>& rgba, std::string& error);
