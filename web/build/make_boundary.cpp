// make_boundary <module.js>: writes the page's side of its boundary with
// the program, a JavaScript module of every request, report and table
// that web/workers/boundary.hpp declares, for web/data/boundary.js.
#include "boundary.hpp"

#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <string_view>

namespace {

using namespace tarvelin::web;

std::string_view kind_name(field_kind kind) {
    switch (kind) {
        case field_kind::u8:
            return "u8";
        case field_kind::u32:
            return "u32";
        case field_kind::i32:
            return "i32";
        case field_kind::text:
            return "text";
        case field_kind::name:
            return "name";
        case field_kind::bytes:
            return "bytes";
        case field_kind::u32s:
            return "u32s";
        case field_kind::list:
            return "list";
        case field_kind::columns:
            return "columns";
    }
    return "";
}

// A report's fields as nested arrays: [name, kind] or [name, kind, items].
std::string fields_of(std::span<const field> fields) {
    std::string out = "[";
    for (const field& f : fields) {
        if (out.size() > 1) out += ", ";
        out += "['" + std::string(f.name) + "', '" + std::string(kind_name(f.kind)) + "'";
        if (!f.items.empty()) out += ", " + fields_of(f.items);
        out += "]";
    }
    return out + "]";
}

void print_declarations(std::ostream& out, std::string_view what, std::span<const report_declaration> all) {
    out << "/** @type {Readonly<Record<string, Fields>>} */\n"
           "export const "
        << what << " = Object.freeze({\n";
    for (const report_declaration& r : all) out << "    " << r.name << ": " << fields_of(r.fields) << ",\n";
    out << "});\n\n";
}

std::string codes_of(std::span<const code> codes) {
    std::string out = "{ ";
    for (const code& c : codes) {
        if (out.size() > 2) out += ", ";
        out += "'" + std::string(c.name) + "': " + std::to_string(c.value);
    }
    return out + " }";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_boundary <module.js>\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << "// @ts-check\n"
           "// The page's side of its boundary with the program: each request the\n"
           "// page makes of the program's exports and each report they write, its\n"
           "// fields in their order ([name, kind] or [name, kind, items]), and the\n"
           "// codes they carry, by name. Written by\n"
           "// web/build/make_boundary.cpp from web/workers/boundary.hpp, where each\n"
           "// is declared, and checked by a test: regenerate it, do not edit it\n"
           "// (./build/make_boundary web/data/boundary.js).\n\n"
           "/** @typedef {[string, string] | [string, string, Fields]} Field */\n"
           "/** @typedef {Field[]} Fields */\n\n";
    print_declarations(out, "requests", requests);
    print_declarations(out, "reports", reports);
    out << "export const tables = Object.freeze({\n";
    for (const table_declaration& t : tables)
        out << "    " << t.name << ": Object.freeze(" << codes_of(t.codes) << "),\n";
    out << "});\n";
    out.close();
    return out ? 0 : 1;
}
