#pragma once
// The compiled-in faces, in registration order; the build embeds the files of
// prebuild/ listed in prebuild/MANIFEST (see EmbedFaces.cmake).

struct FNT_BUILDIN_FACE {
    const char* name;            // the face's array name, e.g. "arial", "helvB08"
    const unsigned char* begin;  // its bytes
    const unsigned char* end;
};

extern const FNT_BUILDIN_FACE ftiBuildinFaces[];
extern const int ftiBuildinFaceCount;
