// tarvelin-images make [--wad3] [--fullbright] [--palette <lmp>] <outwad> <input>...
#include "images_tool.hpp"
#include "platform.hpp"

int main(int argc, char** argv) {
    tarvelin::platform::guard_standard_streams();
    return tarvelin::run_images_command_line(tarvelin::platform::arguments(argc, argv));
}
