// Writes the hostile photo files into a folder: make-hostile DIR. Tiny files claiming huge
// pictures and files whose decoding work far outgrows their size; the regression set under
// tests/data/hostile/ is made with it.
#include <cstdio>
#include <fstream>
#include <string>

#include "fixtures/hostile_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-hostile DIR\n");
    return 2;
  }
  for (const HostileFile& file : HostileFiles()) {
    const std::string path = std::string(argv[1]) + "/" + file.name;
    std::ofstream out(path, std::ios::binary);
    out.write(file.bytes.data(), std::streamsize(file.bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "make-hostile: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s %zu bytes\n", path.c_str(), file.bytes.size());
  }
  return 0;
}
