// Fuzz target: runs the repack pass, the same code the tool runs, on
// arbitrary source bytes and checks the rebuilt archive against the rules
// it must keep, judged independently with names_equal and the source bytes.
#include "archive_io.hpp"
#include "require.hpp"
#include "support/repack_cases.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tarvelin;

namespace {

// Byte at an offset of the input, zero where the input ends: what the tool
// is to see of a file that holds exactly these bytes.
std::byte byte_at(const std::string& bytes, std::uint64_t at) {
    return at < bytes.size() ? static_cast<std::byte>(bytes[static_cast<std::size_t>(at)]) : std::byte{0};
}

dir_entry source_entry(const std::string& bytes, const wad_header& h, std::uint32_t i) {
    std::byte raw[entry_size];
    for (std::size_t k = 0; k < entry_size; ++k)
        raw[k] = byte_at(bytes, std::uint64_t{h.dir_offset} + i * entry_size + k);
    return decode_entry(raw);
}

// Bounds on what one input may cost, so that each runs in milliseconds. An
// archive beyond them is valid input that only takes longer, so the
// harness skips it rather than the tool: at most 1,024 entries (each one
// prints and flushes a progress character, and the duplicate scan is
// quadratic) and at most 64 KiB of hunks named in the directory (each is
// allocated, zero-filled where the input ends, written and read back).
constexpr std::uint32_t max_entries = 1024;
constexpr std::uint64_t max_hunk_bytes = 64u << 10;

bool too_costly(const std::string& bytes, const wad_header& h) {
    if (h.entry_count > max_entries) return true;
    std::uint64_t hunk_bytes = 0;
    for (std::uint32_t i = 0; i < h.entry_count; ++i) {
        const dir_entry e = source_entry(bytes, h, i);
        if (!is_invalid(e)) hunk_bytes += e.stored_size;
    }
    return hunk_bytes > max_hunk_bytes;
}

// Within the cost bounds, on temporary files, a run never fails.
wadtest::rebuilt rebuild(const std::string& bytes) {
    try {
        return wadtest::rebuild(bytes);
    } catch (const wad_error&) {
        require(false, "no failure within the cost bounds on a temporary file");
    }
    return {};
}

bool zero_behind_terminator(const entry_name& n) {
    bool ended = false;
    for (char c : n) {
        if (ended && c != '\0') return false;
        ended = ended || c == '\0';
    }
    return true;
}

void check_hunk(const std::string& source, const dir_entry& from, const std::string& out,
                const dir_entry& to) {
    for (std::uint32_t k = 0; k < from.stored_size; ++k)
        require(byte_at(out, std::uint64_t{to.data_offset} + k) ==
                    byte_at(source, std::uint64_t{from.data_offset} + k),
                "hunk holds the source bytes, zeros past its end");
}

void check_rebuild(const std::string& source, const wad_header& in, const wadtest::rebuilt& r) {
    const std::string& out = r.destination;
    require(out.size() >= header_size, "destination has a header");
    const wad_header h = decode_header(reinterpret_cast<const std::byte*>(out.data()));
    require(h.magic == in.magic, "magic carried");
    require(r.progress.size() == in.entry_count, "one progress character per source entry");

    std::vector<dir_entry> kept;
    std::uint64_t next_hunk = header_size;
    for (std::uint32_t i = 0; i < in.entry_count; ++i) {
        const dir_entry e = source_entry(source, in, i);
        const char mark = r.progress[i];
        if (is_invalid(e)) {
            require(mark == '$', "invalid entry shown as $");
            continue;
        }
        bool duplicate = false;
        for (const dir_entry& k : kept) duplicate = duplicate || names_equal(k.name, e.name);
        if (duplicate) {
            require(mark == '#', "duplicate shown as #");
            continue;
        }
        require(mark == '.', "new name shown as .");
        require(h.entry_count > kept.size(), "every new name is kept");
        const std::uint64_t at = std::uint64_t{h.dir_offset} + kept.size() * entry_size;
        require(at + entry_size <= out.size(), "kept entry inside the destination");
        const dir_entry d = decode_entry(reinterpret_cast<const std::byte*>(out.data()) + at);
        require(names_equal(d.name, e.name) && zero_behind_terminator(d.name),
                "kept in source order, name canonical");
        require(d.data_offset == next_hunk, "hunks back to back");
        require(d.stored_size == e.stored_size && d.full_size == e.full_size && d.type == e.type &&
                    d.compression == e.compression && d.pad == e.pad,
                "fields carried");
        check_hunk(source, e, out, d);
        next_hunk += d.stored_size;
        kept.push_back(d);
    }
    require(h.entry_count == kept.size(), "entry_count counts the kept entries");
    require(h.dir_offset == next_hunk, "directory right after the last hunk");
    require(out.size() == next_hunk + kept.size() * entry_size, "size = 12 + hunks + 32 per entry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < header_size) return 0;
    const std::string source(reinterpret_cast<const char*>(data), size);
    const wad_header in = decode_header(reinterpret_cast<const std::byte*>(source.data()));
    if (too_costly(source, in)) return 0;
    const wadtest::rebuilt first = rebuild(source);
    check_rebuild(source, in, first);
    require(rebuild(first.destination).destination == first.destination,
            "rebuilding the result changes nothing");
    return 0;
}
