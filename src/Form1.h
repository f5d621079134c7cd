// The start window: shows the title picture, then starts the disc's document reader.
#pragma once

#include <vector>

#include "runtime/Form.h"
#include "runtime/Text.h"

class Form1 : public runtime::Form {
  public:
    void Form_Load();
    void Timer1_Timer();

    std::vector<runtime::EventBinding> EventBindings() override;

  private:
    friend class Form1Probe;  // lets the tests look at the members

    runtime::Text DriveRoot;
    runtime::Text StartFileProbe;
    runtime::Text DocumentPath;
};
