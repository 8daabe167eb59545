#include "temp_stream.hpp"

#include <stdexcept>

namespace wadtest {

tarvelin::file_ptr stream_with(std::string_view bytes) {
    tarvelin::file_ptr f{std::tmpfile()};
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() ||
        std::fseek(f.get(), 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot make a temporary file");
    return f;
}

std::string contents_of(std::FILE* f) {
    std::string all;
    char chunk[4096];
    if (std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) throw std::runtime_error("cannot rewind");
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) all.append(chunk, got);
    return all;
}

}  // namespace wadtest
