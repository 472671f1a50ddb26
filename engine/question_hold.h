// While the stop question is open the run stands still: the threads that
// work for it (a packer, a follower of its archive, an extraction) wait at
// their next block until it is answered, so nothing is packed or written
// under the question.
#pragma once

namespace howa {

// Raised by the thread that asks, for as long as the question is open.
class QuestionHold {
public:
    QuestionHold();
    ~QuestionHold();
    QuestionHold(const QuestionHold&) = delete;
    QuestionHold& operator=(const QuestionHold&) = delete;
};

// Returns at once while no question is open, and on the asking thread.
void waitWhileQuestionOpen();

}  // namespace howa
