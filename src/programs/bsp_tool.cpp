/*
 * Runs one edit of a compiled map and words it on the console. The rewrite reports its events to
 * an observer, whose overrides hand them to print functions, adding the request's edit or
 * destination where the wording needs them. Failures come back as exceptions and end in one
 * failure message and status 1.
 */
#include "bsp_tool.hpp"

#include <new>

namespace tarvelin {

namespace fs = std::filesystem;

namespace {

// The console's observer of the edit: a line for each texture it takes or
// does not, and the last line.
struct console_rewrite : rewrite_observer {
    explicit console_rewrite(const bsp_request& r) : request(r) {}
    void compiled_read(const bsp_summary& bsp, const fs::path& map, const archives_found* found) override {
        print_compiled(bsp, map, found);
    }
    void given(std::span<const fs::path> archives) override { print_given(archives); }
    void other_kind(const std::string& name, const fs::path& archive) override {
        print_other_kind(name, archive);
    }
    void not_taken(const std::string& name, const fs::path& archive, std::uint32_t map_width,
                   std::uint32_t map_height, std::uint32_t width, std::uint32_t height) override {
        print_not_taken(name, archive, map_width, map_height, width, height);
    }
    void still_left(const std::string& name) override { print_still_left(name); }
    void all_inside() override { print_all_inside(); }
    void edited(const std::string& name, const fs::path* archive) override {
        print_edited(request.edit, name, archive);
    }
    void finished(std::size_t edited, std::size_t not_taken) override {
        print_edit_finished(request.edit, edited, request.destination, not_taken);
    }
    // Held by reference, not copied: the request must outlive the observer, as it does in
    // run_bsp_request.
    const bsp_request& request;
};

}  // namespace

int run_bsp_request(const bsp_request& request) {
    banner(true);
    const run_paths p{request.map, request.destination};
    // Declared outside the try so that both handlers can still pass it to the failure message
    // after the rewrite has thrown.
    std::vector<fs::path> read;
    try {
        console_rewrite console(request);
        return rewrite_map(request, console, read);
    } catch (const wad_error& e) {
        say_bsp_failure(e, p, read);
    } catch (const std::bad_alloc&) {
        // Running out of memory arrives as std::bad_alloc, so it is put as a hunk_memory fault of
        // the destination to share the wording of the other failures.
        say_bsp_failure(wad_error(fault::hunk_memory, file_role::destination), p, read);
    }
    return 1;
}

}  // namespace tarvelin
