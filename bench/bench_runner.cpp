// Measures the tool as a user runs it, beside the machine's own copying
// tools and a rebuild written by hand in Python, and prints every figure
// with its yardstick and target.
//
//   bench_runner [--baseline <earlier tarvelin>] [--images] [disk folder]     (default /var/tmp)
//
// With a baseline, the many-entries runs are also timed against it; with
// --images, only the textures made of images are.
// Each scenario runs in /dev/shm (where present), where the tool's own
// overhead shows, and in the disk folder. A ratio is the median of at
// least seven pairs of runs whose order alternates. Peak memory is the
// child's ru_maxrss as wait4() reports it.
#include "name_index.hpp"
#include "synthetic_wad.hpp"
#include "wad_layout.hpp"

#include "support/bsp_bytes.hpp"
#include "support/child_process.hpp"
#include "support/wad_bytes.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

namespace {

constexpr int pairs = 9;
constexpr double mib = 1024.0 * 1024.0;

struct run_figures {
    double seconds;
    double peak_mib;
};

// Runs a command with its standard output sent to a file (the archive for
// cat, /dev/null otherwise) and standard error discarded.
run_figures run(const std::vector<std::string>& argv, const std::string& stdout_path = "/dev/null",
                int status = 0) {
    const wadtest::child_result r = wadtest::run_child({.argv = argv, .stdout_path = stdout_path});
    if (r.status != status) throw std::runtime_error(argv[0] + " failed");
    return {r.seconds, r.peak_mib};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct comparison {
    double tool_seconds;
    double other_seconds;
    double ratio;
    double tool_peak_mib;
};

// The destination is removed before every run, so that neither side pays
// for truncating the other's output.
comparison compare(const std::vector<std::string>& tool, const std::vector<std::string>& other,
                   const std::string& destination, const std::string& other_stdout = "/dev/null",
                   int tool_status = 0) {
    std::vector<double> tool_times, other_times, ratios, peaks;
    for (int i = 0; i < pairs; ++i) {
        run_figures t{}, o{};
        for (int side = 0; side < 2; ++side) {
            fs::remove(destination);
            if ((side == 0) == (i % 2 == 0))
                t = run(tool, "/dev/null", tool_status);
            else
                o = run(other, other_stdout);
        }
        tool_times.push_back(t.seconds);
        other_times.push_back(o.seconds);
        ratios.push_back(t.seconds / o.seconds);
        peaks.push_back(t.peak_mib);
    }
    fs::remove(destination);
    return {median(tool_times), median(other_times), median(ratios),
            *std::max_element(peaks.begin(), peaks.end())};
}

template <typename Measure>
double median_of(Measure&& measure) {
    std::vector<double> v;
    for (int i = 0; i < pairs; ++i) v.push_back(measure());
    return median(v);
}

run_figures median_run(const std::vector<std::string>& argv, const std::string& destination) {
    std::vector<double> times, peaks;
    for (int i = 0; i < pairs; ++i) {
        fs::remove(destination);
        const run_figures r = run(argv);
        times.push_back(r.seconds);
        peaks.push_back(r.peak_mib);
    }
    fs::remove(destination);
    return {median(times), *std::max_element(peaks.begin(), peaks.end())};
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

// The rebuild written by hand in Python with a set of the names seen.
std::vector<std::string> by_script(const std::string& src, const std::string& dst) {
    return {"python3", REBUILD_PY, src, dst};
}

// The machine's own copies of the whole file: cat and cp copy inside the
// kernel (copy_file_range), dd through a buffer of the size given.
struct yardsticks {
    comparison cat, cp, dd;
};

yardsticks beside_copies(const std::string& tool, const std::string& src, const std::string& dst,
                         const std::string& dd_block) {
    const std::vector<std::string> run_tool = {tool, src, dst};
    return {compare(run_tool, {"cat", src}, dst, dst), compare(run_tool, {"cp", src, dst}, dst),
            compare(run_tool, {"dd", "if=" + src, "of=" + dst, "bs=" + dd_block}, dst)};
}

void print_beside(const yardsticks& y, const std::string& dd_block, double cat_target) {
    std::printf("   tarvelin %.3f s   cat %.3f s   ratio %.3f   target <= %.2f: %s\n", y.cat.tool_seconds,
                y.cat.other_seconds, y.cat.ratio, cat_target, verdict(y.cat.ratio <= cat_target));
    std::printf("   tarvelin %.3f s   cp  %.3f s   ratio %.3f\n", y.cp.tool_seconds, y.cp.other_seconds,
                y.cp.ratio);
    std::printf("   tarvelin %.3f s   dd bs=%s %.3f s   ratio %.3f\n", y.dd.tool_seconds, dd_block.c_str(),
                y.dd.other_seconds, y.dd.ratio);
}

void many_hunks(const std::string& tool, const fs::path& dir) {
    const std::string src = dir / "bench-many.wad", dst = dir / "bench-out.wad";
    bench::write_synthetic_wad(src, {4096, 64 * 1024, 0.01, 0.01});
    std::printf("1. many hunks, 4,096 x 64 KiB (256 MiB, 1%% duplicates, 1%% empty names)\n");
    print_beside(beside_copies(tool, src, dst, "64K"), "64K", 1.0);
    const comparison script = compare({tool, src, dst}, by_script(src, dst), dst);
    std::printf("   tarvelin %.3f s   Python %.3f s   ratio %.3f   (the rebuild by a script with a set)\n",
                script.tool_seconds, script.other_seconds, script.ratio);
    fs::remove(src);
}

void large_hunks(const std::string& tool, const fs::path& dir) {
    const std::string src = dir / "bench-large.wad", dst = dir / "bench-out.wad";
    bench::write_synthetic_wad(src, {8, 32u << 20, 0, 0});
    std::printf("2. large hunks, 8 x 32 MiB\n");
    const yardsticks y = beside_copies(tool, src, dst, "32M");
    print_beside(y, "32M", 1.0);
    std::printf("   peak resident %.1f MiB   target <= 8 MiB: %s\n", y.cat.tool_peak_mib,
                verdict(y.cat.tool_peak_mib <= 8));
    fs::remove(src);
}

void real_shape(const std::string& tool, const fs::path& dir) {
    const std::string src = dir / "bench-textures.wad", dst = dir / "bench-out.wad";
    bench::write_texture_wad(src);
    const comparison cp = compare({tool, src, dst}, {"cp", src, dst}, dst);
    std::printf("5. the largest real archive's shape, 453 textures of 64 x 64 to 256 x 256 (%.1f MiB)\n",
                static_cast<double>(fs::file_size(src)) / mib);
    std::printf("   tarvelin %.4f s   cp %.4f s   ratio %.3f   target <= 1.2: %s\n", cp.tool_seconds,
                cp.other_seconds, cp.ratio, verdict(cp.ratio <= 1.2));
    fs::remove(src);
}

// A map's text of about `bytes`: brushes of six faces in Quake's format,
// named from a pool of `names` textures, every `stride`-th of the
// benchmarks' family names, with a wad key naming `archives`.
void write_map(const std::string& path, std::uint64_t bytes, std::uint32_t names, std::uint32_t stride,
               const std::vector<std::string>& archives) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "// a map for the benchmarks\n{\n\"classname\" \"worldspawn\"\n\"wad\" \"";
    for (const std::string& a : archives) out << a << ';';
    out << "\"\n";
    for (std::uint32_t face = 0; static_cast<std::uint64_t>(out.tellp()) < bytes; ++face) {
        if (face % 6 == 0) out << (face == 0 ? "{\n" : "}\n{\n");
        out << "( " << face % 997 << " -64 16 ) ( 64 " << face % 991 << " 16 ) ( 64 -64 " << face % 983
            << " ) " << bench::synthetic_name(face * 7919 % names * stride, bench::name_style::families)
            << " 0 0 0 1 1\n";
    }
    out << "}\n}\n";
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// tarvelin-map on a map whose textures no archive holds: it reads and
// parses the whole map and writes an empty archive (status 1, all missing).
void large_map(const std::string& tool, const fs::path& dir) {
    const std::string map = dir / "bench-large.map", dst = dir / "bench-out.wad";
    write_map(map, 20u << 20, 2000, 1, {});
    const comparison c = compare({tool, map, dst}, {"grep", "-c", "^(", map}, dst, "/dev/null", 1);
    std::printf("7. a map of %.1f MiB read for its textures\n",
                static_cast<double>(fs::file_size(map)) / mib);
    std::printf("   tarvelin-map %.3f s   grep -c '^(' %.3f s   ratio %.3f   target <= 2: %s\n",
                c.tool_seconds, c.other_seconds, c.ratio, verdict(c.ratio <= 2));
    fs::remove(map);
}

// A map of about 2,000 faces using 300 textures, over 12 archives of 500
// textures of 128 x 128 (with their smaller levels), each archive sharing
// a hundred names with the next: the whole run beside cat reading the map
// and every archive.
void map_archive(const std::string& tool, const fs::path& dir);

// A compiled map of 50 MiB: 200 textures of 128 x 128 in its texture lump
// (4.3 MiB), and the rest of the map in a lump the reader never reads,
// written out, not sparse. The whole run beside cat reading the map.
void compiled_map(const std::string& tool, const fs::path& dir) {
    std::vector<std::string> miptexes;
    for (int k = 0; k < 200; ++k)
        miptexes.push_back(
            wadtest::miptex_bytes("tex" + std::to_string(k), 128, 128, static_cast<char>(k), false));
    const std::string lump = wadtest::texture_lump(miptexes);
    const std::string entities = "{\n\"classname\" \"worldspawn\"\n}\n";
    const std::uint64_t rest = (50u << 20) - lump.size() - entities.size() - 124;
    const std::string map = dir / "bench-compiled.bsp", dst = dir / "bench-out.wad";
    {
        std::ofstream out(map, std::ios::binary);
        std::string head = wadtest::bsp_bytes(wadtest::version_bytes(29), entities, lump);
        // Lump 1 (the planes, for the engine) after the textures.
        wadtest::put_le32(head, 4 + 8, static_cast<std::uint32_t>(head.size()));
        wadtest::put_le32(head, 4 + 8 + 4, static_cast<std::uint32_t>(rest));
        out << head;
        const std::string block(1 << 20, '\x5a');
        for (std::uint64_t left = rest; left > 0; left -= std::min<std::uint64_t>(left, block.size()))
            out.write(block.data(),
                      static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size())));
    }
    const comparison c = compare({tool, map, dst}, {"cat", map}, dst);
    std::printf("9. the textures of a compiled map of %.1f MiB (200 of 128 x 128)\n",
                static_cast<double>(fs::file_size(map)) / mib);
    std::printf("   tarvelin-map %.4f s   cat %.4f s   ratio %.3f   target <= 1.0: %s\n", c.tool_seconds,
                c.other_seconds, c.ratio, verdict(c.ratio <= 1.0));
    std::printf("   peak resident %.1f MiB\n", c.tool_peak_mib);
    fs::remove(map);
}

void map_archive(const std::string& tool, const fs::path& dir) {
    constexpr std::uint32_t archives = 12, per_archive = 500, overlap = 100,
                            miptex = 40 + 128 * 128 * 85 / 64;
    std::vector<std::string> paths;
    std::uint64_t total = 0;
    for (std::uint32_t a = 0; a < archives; ++a) {
        paths.push_back(dir / ("bench-map-" + std::to_string(a) + ".wad"));
        bench::write_synthetic_wad(paths.back(), {per_archive, miptex, 0, 0, bench::name_style::families,
                                                  a * (per_archive - overlap)});
        total += fs::file_size(paths.back());
    }
    const std::string map = dir / "bench-map.map", dst = dir / "bench-out.wad";
    // A face's line is about 60 bytes.
    write_map(map, 2000 * 60, 300, archives * (per_archive - overlap) / 300, paths);
    std::vector<std::string> cat = {"cat", map};
    cat.insert(cat.end(), paths.begin(), paths.end());
    const comparison c = compare({tool, map, dst}, cat, dst);
    std::printf("8. a map's archive of 300 textures from 12 archives of 500 (%.1f MiB in all)\n",
                static_cast<double>(total) / mib);
    std::printf("   tarvelin-map %.4f s   cat %.4f s   ratio %.3f   target <= 1.0: %s\n", c.tool_seconds,
                c.other_seconds, c.ratio, verdict(c.ratio <= 1.0));
    run({tool, map, dst});
    std::printf("   peak resident %.1f MiB   archive written %.1f MiB\n", c.tool_peak_mib,
                static_cast<double>(fs::file_size(dst)) / mib);
    fs::remove(dst);
    for (const std::string& p : paths) fs::remove(p);
    fs::remove(map);
}

// On a 32-bit build no buffer could hold this hunk: it must be copied in
// pieces. The source is sparse, the destination is not.
void sparse_hunk(const std::string& tool, const fs::path& dir) {
    const std::string src = dir / "bench-sparse.wad", dst = dir / "bench-out.wad";
    constexpr std::uint32_t size = 3u << 30;
    if (fs::space(dir).available < 2 * std::uint64_t{size}) {
        std::printf("6. a 3 GiB sparse hunk: not enough free space here\n");
        return;
    }
    bench::write_sparse_hunk_wad(src, size);
    const run_figures r = median_run({tool, src, dst}, dst);
    std::printf("6. a 3 GiB sparse hunk (%zu-bit build)\n", sizeof(void*) * 8);
    std::printf("   time %.3f s   peak resident %.1f MiB\n", r.seconds, r.peak_mib);
    fs::remove(src);
}

double comparisons(double n) { return n * (n - 1) / 2; }

// Beside the Python script, and with a baseline binary (an earlier build of
// the tool) beside that too.
void many_entries(const std::string& tool, const fs::path& dir, const std::string& baseline) {
    const std::string src = dir / "bench-entries.wad", dst = dir / "bench-out.wad";
    std::printf("3. many entries, distinct names, 1-byte hunks\n");
    for (const auto style : {bench::name_style::numbered, bench::name_style::families}) {
        for (std::uint32_t n : {1024u, 4096u, 16384u, 65536u}) {
            bench::write_synthetic_wad(src, {n, 1, 0, 0, style});
            const comparison script = compare({tool, src, dst}, by_script(src, dst), dst);
            std::printf("   %-8s %6u entries   tarvelin %.3f s   Python %.3f s   ratio %.2f",
                        style == bench::name_style::numbered ? "TEX..." : "families", n, script.tool_seconds,
                        script.other_seconds, script.ratio);
            if (n == 16384) std::printf("   target <= 0.35: %s", verdict(script.ratio <= 0.35));
            if (n == 65536) std::printf("   target <= 1.0: %s", verdict(script.ratio <= 1.0));
            if (!baseline.empty()) {
                const comparison before = compare({tool, src, dst}, {baseline, src, dst}, dst);
                std::printf("   baseline %.3f s   ratio %.2f", before.other_seconds, before.ratio);
            }
            std::printf("\n");
        }
    }
    fs::remove(src);
}

void large_directory(const std::string& tool, const fs::path& dir) {
    const std::string src = dir / "bench-directory.wad", dst = dir / "bench-out.wad";
    constexpr std::uint32_t n = 1000000;
    wadtest::write_file(src, wadtest::header_bytes("WAD2", n, 12));
    const run_figures r = median_run({tool, src, dst}, dst);
    const double target = 32.0 * n / mib + 4;
    std::printf("4. large directory, 1,000,000 entries past the end of a 12-byte file\n");
    std::printf("   time %.3f s   peak resident %.1f MiB   target <= %.1f MiB (32 B per entry + 4 MiB): %s\n",
                r.seconds, r.peak_mib, target, verdict(r.peak_mib <= target));
    fs::remove(src);
}

// The duplicate test on its own, in this process: the tool's scan over the
// kept names, and beside it a plain byte-by-byte names_equal scan, on the
// names of archives of distinct entries.
template <typename Scan>
double seconds_per_comparison(std::size_t count, bench::name_style style, Scan&& scan) {
    std::vector<tarvelin::entry_name> names(count);
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = {};
        const std::string name = bench::synthetic_name(static_cast<std::uint32_t>(i), style);
        std::copy(name.begin(), name.end(), names[i].begin());
    }
    const auto start = clock_type::now();
    const std::size_t kept = scan(names);
    const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    if (kept != names.size()) throw std::logic_error("names were meant to be distinct");
    return seconds / comparisons(static_cast<double>(names.size()));
}

std::size_t scan_on(tarvelin::scan_path path, const std::vector<tarvelin::entry_name>& all) {
    tarvelin::name_index kept;
    for (const auto& name : all) {
        if (tarvelin::already_kept_on(path, kept, name)) continue;
        tarvelin::keep(kept, name);
    }
    return kept.names.size();
}

std::size_t bytewise_scan(const std::vector<tarvelin::entry_name>& all) {
    std::vector<tarvelin::entry_name> kept;
    for (const auto& name : all) {
        const bool seen = std::any_of(kept.begin(), kept.end(),
                                      [&](const auto& k) { return tarvelin::names_equal(k, name); });
        if (!seen) kept.push_back(name);
    }
    return kept.size();
}

// Every path the processor runs, on both kinds of names; the target is
// for the path the tool takes.
void scan_side_by_side() {
    std::printf("duplicate scan in-process, distinct names, median of %d, ns per comparison:\n", pairs);
    const tarvelin::scan_path taken = tarvelin::fastest_scan_path();
    for (const tarvelin::scan_path path : tarvelin::compiled_scan_paths()) {
        if (!tarvelin::processor_runs(path)) continue;
        for (const auto style : {bench::name_style::numbered, bench::name_style::families}) {
            const auto scan = [path](const auto& names) { return scan_on(path, names); };
            const double at_16k = median_of([&] { return seconds_per_comparison(16384, style, scan); });
            const double at_64k = median_of([&] { return seconds_per_comparison(65536, style, scan); });
            std::printf("   %-8s %-8s %.3f at 16,384 names, %.3f at 65,536", tarvelin::scan_path_name(path),
                        style == bench::name_style::numbered ? "TEX..." : "families", at_16k * 1e9,
                        at_64k * 1e9);
            if (path == taken) std::printf(" (target <= 0.10: %s)", verdict(at_64k <= 0.10e-9));
            std::printf("\n");
        }
    }
    const double bytewise = seconds_per_comparison(16384, bench::name_style::numbered, bytewise_scan);
    std::printf("   byte by byte with names_equal %.3f at 16,384\n", bytewise * 1e9);
}

}  // namespace

// Textures made of a folder of real textures' images, beside pngquant
// (its default speed, 256 colours, no dithering) run on each image in
// turn: Quake's within half its time, Half-Life's within its time; and the
// Half-Life palettes' error beside pngquant's at its best setting.
void images_beside_pngquant(const std::string& images_tool, const fs::path& dir) {
    const fs::path fixtures = fs::path(PROJECT_ROOT) / ".." / "shared" / "fixtures" / "real";
    if (std::system("command -v pngquant >/dev/null") != 0 || !fs::is_directory(fixtures)) {
        std::printf("textures of images: skipped (needs pngquant and %s)\n", fixtures.c_str());
        return;
    }
    const fs::path folder = dir / "tarvelin-bench-images", quantised = dir / "tarvelin-bench-pngquant";
    const fs::path out = dir / "tarvelin-bench-images.wad";
    fs::remove_all(folder);
    fs::remove_all(quantised);
    std::vector<std::string> make_images{"python3", TEXTURE_IMAGES_PY,
                                         PROJECT_ROOT "/resources/quake-palette.lmp", folder.string()};
    for (const auto& e : fs::directory_iterator(fixtures))
        if (e.path().extension() == ".wad") make_images.push_back(e.path().string());
    run(make_images);
    fs::create_directories(quantised);
    const std::size_t count = static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
    const auto pngquant = [&](const char* speed) {
        return std::vector<std::string>{"sh", "-c",
                                        std::string("for f in \"$0\"/*.png; do pngquant --nofs ") + speed +
                                            " 256 --force --output \"$1/${f##*/}\" -- \"$f\" || exit 1; done",
                                        folder.string(), quantised.string()};
    };
    for (const bool wad3 : {false, true}) {
        std::vector<std::string> make{images_tool, "make"};
        if (wad3) make.push_back("--wad3");
        make.insert(make.end(), {out.string(), folder.string()});
        const comparison c = compare(make, pngquant(""), out.string());
        const double goal = wad3 ? 1.0 : 0.5;
        std::printf(
            "textures of %zu images (%s): make %.3f s, pngquant %.3f s, ratio %.2f (goal <= %.1f: %s), "
            "peak %.1f MiB\n",
            count, wad3 ? "WAD3" : "WAD2", c.tool_seconds, c.other_seconds, c.ratio, goal,
            verdict(c.ratio <= goal), c.tool_peak_mib);
    }
    run({images_tool, "make", "--wad3", out.string(), folder.string()});
    run(pngquant("--speed 1"));
    const wadtest::child_result q =
        wadtest::run_child({.argv = {TEXTURE_QUALITY, folder.string(), quantised.string(), out.string()},
                            .stdout_path = (dir / "q").string()});
    std::string line;
    std::getline(std::ifstream(dir / "q"), line);
    std::printf("WAD3 palettes beside pngquant --nofs --speed 1: %s (goal <= 1.10)%s\n", line.c_str(),
                q.status == 0 ? "" : " FAILED");
    fs::remove(dir / "q");
    fs::remove(out);
    fs::remove_all(folder);
    fs::remove_all(quantised);
}

int main(int argc, char** argv) {
    std::string baseline;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "--baseline") {
        baseline = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    const bool images_only = !args.empty() && args[0] == "--images";
    if (images_only) args.erase(args.begin());
    if (args.size() > 1) {
        std::printf("usage: bench_runner [--baseline <earlier tarvelin>] [--images] [disk folder]\n");
        return 2;
    }
    const std::string tool = TARVELIN_BINARY;
    std::vector<std::pair<std::string, fs::path>> folders;
    if (fs::is_directory("/dev/shm")) folders.push_back({"memory-backed", "/dev/shm"});
    folders.push_back({"disk", args.empty() ? "/var/tmp" : args[0]});
    std::printf(
        "tarvelin: %s\nratios: median of %d alternating pairs; peak memory: wait4() rusage of the child\n",
        tool.c_str(), pairs);
    for (const auto& [kind, dir] : folders) {
        std::printf("\n== %s: %s ==\n", kind.c_str(), dir.c_str());
        if (images_only) {
            images_beside_pngquant(TARVELIN_IMAGES_BINARY, dir);
            continue;
        }
        many_hunks(tool, dir);
        large_hunks(tool, dir);
        many_entries(tool, dir, baseline);
        large_directory(tool, dir);
        real_shape(tool, dir);
        sparse_hunk(tool, dir);
        large_map(TARVELIN_MAP_BINARY, dir);
        map_archive(TARVELIN_MAP_BINARY, dir);
        compiled_map(TARVELIN_MAP_BINARY, dir);
        images_beside_pngquant(TARVELIN_IMAGES_BINARY, dir);
    }
    if (images_only) return 0;
    // Last: a child's peak memory counts the pages it shares with this
    // process from the fork, and the scan's names would swell them.
    std::printf("\n");
    scan_side_by_side();
}
