// Keys pressed before a question is shown must not answer it.
#pragma once

// Throws away the keyboard messages waiting in the thread's queue. Called
// right before a question that can replace a file or end the run, so that
// only a key or click made while the question is shown answers it: an Enter
// pressed during a long copy would otherwise be taken as the default answer
// of a question the user has not seen.
void DiscardTypeAhead();
