// tarvelin-map <map> <outwad> [<wad>...]
#include "map_tool.hpp"
#include "platform.hpp"

// The same two platform calls come first; the command line's result is the exit code.
int main(int argc, char** argv) {
    tarvelin::platform::guard_standard_streams();
    tarvelin::platform::keep_blocks_in_heap();
    return tarvelin::run_map_command_line(tarvelin::platform::arguments(argc, argv));
}
