// Photo files made to hurt a reader: tiny files claiming huge pictures, and files whose work
// grows far faster than their size. Written byte by byte, so each shows exactly one trick.
#pragma once

#include <string>
#include <vector>

// A GIF whose image claims width x height pixels but carries only a few bytes of LZW data.
std::string GifClaimingSize(int width, int height);

// A baseline JPEG of width x height pixels (three components, 4:2:0 when colour, else grey)
// whose entropy-coded data stops after dataBytes bytes; with dataBytes of -1 the data is
// complete: the smallest file that codes every block (2 bits a block).
std::string BaselineJpegClaimingSize(int width, int height, int components, int dataBytes);

// The same as a progressive JPEG: a first DC scan over all components stopping after
// dataBytes bytes, then the end of the file.
std::string ProgressiveJpegClaimingSize(int width, int height, int dataBytes);

// A complete progressive JPEG (grey, or 4:2:0 colour with three components): one DC scan,
// then scans - 1 AC scans that each pass over every block of the first component (coded as
// runs of empty blocks, a few bytes a scan).
std::string ProgressiveJpegWithScans(int width, int height, int components, int scans);

// An arithmetic-coded sequential JPEG claiming width x height with dataBytes bytes of data.
std::string ArithmeticJpegClaimingSize(int width, int height, int dataBytes);

// An 8-bit run-length-coded BMP claiming width x height pixels, with a few runs in it.
std::string Rle8BmpClaimingSize(int width, int height);

// A PNG claiming width x height at the bit depth and colour type given, with a few rows of
// zero data and no end: a reader that decodes first pays for the claimed picture.
std::string PngClaimingSize(int width, int height, int bitDepth, int colourType, bool interlaced);

// A lossless WebP claiming width x height (with or without alpha) over a few bytes of data.
std::string LosslessWebpClaimingSize(int width, int height, bool alpha);

struct HostileFile {
  std::string name;  // the file name, telling what it holds
  std::string bytes;
};

// The regression set: the bombs and their kin, each small enough to keep in the repository.
std::vector<HostileFile> HostileFiles();
