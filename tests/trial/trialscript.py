"""The trial's script, try.py, as a module: no import statement takes its
name, so it is read and run into a module of its own."""
import os
import types

HERE = os.path.dirname(os.path.abspath(__file__))
TRY_SCRIPT = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools", "update-media", "try", "try.py")


def load():
    module = types.ModuleType("trial_script")
    module.__file__ = TRY_SCRIPT
    with open(TRY_SCRIPT, encoding="utf-8") as f:
        exec(compile(f.read(), TRY_SCRIPT, "exec"), module.__dict__)
    return module
