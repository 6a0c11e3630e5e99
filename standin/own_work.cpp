/*
 * Keeps a nesting count for each thread, which OwnWork raises and lowers and ProgramWork zeroes,
 * then puts back.
 */
#include "standin/own_work.h"
#include "standin/program_work.h"

namespace standin {
namespace {

thread_local int depth = 0;

} // namespace

int OwnWorkDepth() { return depth; }

OwnWork::OwnWork() { ++depth; }
OwnWork::~OwnWork() { --depth; }

ProgramWork::ProgramWork() : saved(depth) { depth = 0; }
ProgramWork::~ProgramWork() { depth = saved; }

} // namespace standin
