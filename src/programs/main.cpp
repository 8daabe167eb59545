// tarvelin <inwad> <outwad>
#include "platform.hpp"
#include "tarvelin.hpp"

// Both platform calls come before the arguments are read; the run's status is the exit code.
int main(int argc, char** argv) {
    tarvelin::platform::guard_standard_streams();
    tarvelin::platform::keep_blocks_in_heap();
    return tarvelin::run_command_line(tarvelin::platform::arguments(argc, argv)).status;
}
