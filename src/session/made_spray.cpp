#include "made_spray.hpp"

#include "archive_writer.hpp"
#include "file_checks.hpp"
#include "image_files.hpp"
#include "stream.hpp"

namespace tarvelin {

made_spray make_spray(const spray_request& r) {
    if (r.size && !is_spray_size(*r.size)) {
        wad_error e(fault::spray_size, file_role::destination);
        e.width = r.size->width, e.height = r.size->height;
        throw e;
    }
    if (is_folder(r.image)) fail_on(fault::source_folder, file_role::source, r.image);
    if (same_file(r.destination, r.image)) fail_on(fault::same_file, file_role::destination, r.destination);
    png_image image;
    try {
        const std::string bytes = read_whole_file(r.image, file_role::source, fault::hunk_memory);
        image = decode_image(std::as_bytes(std::span(bytes.data(), bytes.size())));
    } catch (wad_error& e) {
        concerns(e, r.image);
        throw;
    }
    made_spray made;
    made.image = {image.width, image.height};
    made.size = r.size.value_or(spray_size_for(image.width, image.height));
    made.gradient = r.gradient;
    const png_image sized = resized_image(image, made.size);
    if (r.gradient) made.colour = gradient_colour(sized, r.colour);
    const std::string file = spray_file(sized, {r.gradient, made.colour});
    made.bytes = file.size();
    output_file out(r.destination, output_mode::replace_when_whole);
    write_all(out.stream, file.data(), file.size());
    commit_output(out);
    return made;
}

}  // namespace tarvelin
