#pragma once
// How the C library's allocator is set up for this application's work.

namespace vindral {

// Large blocks (decoded photos, their JPEG output, PDF pages: a few megabytes each, made and freed
// again for every photo) come from the allocator's heaps instead of fresh memory mappings, so
// that the kernel does not have to supply and clear their pages anew each time. Work on the
// thread pool gained most: without it, compressing a photo there took about 10 % longer than on
// the main thread. Blocks from 16 MiB up are still mapped and returned at once. Free memory at
// the top of a heap is handed back to the system only past 32 MiB: a photo's decoded picture and
// its scaled copy, freed together at the end of each photo, would otherwise be given back and
// faulted in again for the next one (it doubled the time of a photo on a busy virtual machine).
// Called first thing in main(); does nothing where the C library has no such setting.
void tuneAllocator();

// Gives the memory the allocator holds free back to the system: with the C library's allocator,
// all of the process's; with an allocator that keeps a heap per thread (the team server's), the
// calling thread's, so each thread that allocated much calls it. A program that brings its own
// allocator says how with setMemoryReturn(), first thing in main().
void returnFreeMemory();
void setMemoryReturn(void (*returnFree)());

} // namespace vindral
