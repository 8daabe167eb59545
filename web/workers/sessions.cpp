#include "sessions.hpp"

#include "boundary.hpp"
#include "request_reader.hpp"

#include <emscripten/emscripten.h>

#include <map>
#include <string>

using namespace tarvelin;

namespace {

std::map<std::uint32_t, session> held;
std::uint32_t last_opened = 0;

}  // namespace

session* tarvelin::web::held_session(std::uint32_t opened) {
    const auto found = held.find(opened);
    return found == held.end() ? nullptr : &found->second;
}

// Opens the request's source once, by its kind (with compiledOnly, only a
// compiled map: a merge's map, whose text is no archive), its pictures
// drawn as decals where its own name is a decals archive's, for the
// requests that name it by the number returned; 0 where it cannot be read.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_open(const std::uint8_t* bytes, std::uint32_t size) {
    web::request_reader in(web::open_request_fields, bytes, size);
    const std::string path = in.text("source");
    const open_as as = in.u8("compiledOnly") != 0 ? open_as::compiled_map : open_as::any;
    const std::string named = in.text("named");
    in.finish();
    try {
        session s = open_session(path, as);
        s.decals = is_decals_archive(named);
        held.insert_or_assign(++last_opened, std::move(s));
    } catch (const wad_error&) {
        return 0;
    }
    return static_cast<int>(last_opened);
}

extern "C" EMSCRIPTEN_KEEPALIVE int tarvelin_close(const std::uint8_t* bytes, std::uint32_t size) {
    web::request_reader in(web::close_request_fields, bytes, size);
    held.erase(in.u32("opened"));
    in.finish();
    return 0;
}
