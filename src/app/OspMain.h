#pragma once
// The application's entry: the launch arguments as a list of Strings, one per argv entry, handed
// to the platform's application loop. 0 on success, else the low 16 bits of the loop's result.
int OspMain(int argc, char* argv[]);
