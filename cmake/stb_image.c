// Only the formats whose declared size is checked before decoding
// (Imaging/EncodedImageCheck): GIF, PSD, HDR and PIC headers alone would make
// the decoder allocate the whole picture.
#define STBI_NO_GIF
#define STBI_NO_PSD
#define STBI_NO_HDR
#define STBI_NO_PIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
