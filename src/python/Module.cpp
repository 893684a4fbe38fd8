// The extension module zarvex._machines: the machine pool with NumPy arrays in and out, the GIL
// let go while the machines run. The environments themselves are Python (the zarvex package).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "base/FileError.h"
#include "base/StateSections.h"
#include "python/LearningMachine.h"
#include "python/MachinePool.h"
#include "python/Observation.h"
#include "savestate/StateFile.h"
#include "video/FrameBuffer.h"
#include "video/SystemPalette.h"

namespace py = pybind11;

namespace zarvex {
namespace {

using TByteArray = py::array_t<std::uint8_t, py::array::c_style>;

// Drops the zero extents, which stand for missing dimensions: indices, held as {240, 256, 0},
// becomes (240, 256), and ram becomes (2048).
std::vector<py::ssize_t> ShapeOf(TObservationKind kind) {
  std::vector<py::ssize_t> shape;
  for (const std::size_t extent : ObservationShape(kind).Extents) {
    if (extent != 0) shape.push_back(static_cast<py::ssize_t>(extent));
  }
  return shape;
}

// An output array must be C-contiguous, writable and exactly as large as the pool writes.
template <typename T>
T* OutputRows(const py::object& array, std::size_t rowItems, std::size_t rows, const char* what) {
  // None becomes a null pointer, which tells the pool to leave that output out.
  if (array.is_none()) return nullptr;
  // A wrong type is refused, not converted: a conversion would make a new array, and the pool's
  // results would land there instead of in the caller's.
  if (!py::isinstance<py::array_t<T>>(array)) {
    throw std::invalid_argument(std::string("the ") + what + " array has the wrong type");
  }
  auto typed = array.cast<py::array>();
  // Only the total byte count is compared, not the shape. For gray84 and 4 machines it must be 84
  // x 84 x 4 = 28224 bytes.
  if ((typed.flags() & py::array::c_style) == 0 || !typed.writeable() ||
      static_cast<std::size_t>(typed.nbytes()) != rowItems * sizeof(T) * rows) {
    throw std::invalid_argument(std::string("the ") + what + " array has the wrong size");
  }
  return static_cast<T*>(typed.mutable_data());
}

// The pointer outlives the local array only if the argument is already a C-contiguous array of T:
// ensure then hands back that same object, which the caller holds. From anything else it would
// make a temporary that dies on return, so Step converts and holds its inputs first.
template <typename T>
const T* InputRows(const py::object& array, std::size_t rows, const char* what) {
  if (array.is_none()) return nullptr;
  auto typed = py::array_t<T, py::array::c_style>::ensure(array);
  // A failed conversion gives an empty object, so it ends in the same error as a wrong count. The
  // items are counted whatever the shape: (4, 1) passes for 4 machines.
  if (!typed || static_cast<std::size_t>(typed.size()) != rows) {
    throw std::invalid_argument(std::string("the ") + what + " array has the wrong size");
  }
  return typed.data();
}

// A read-only view on memory the pool owns; the view keeps the pool alive.
py::array ReadOnlyView(const std::uint8_t* data, std::vector<py::ssize_t> shape, py::handle owner) {
  // Naming an owner makes the array refer to data directly instead of copying it, so the view
  // shows whatever that memory holds later on.
  py::array view(py::dtype::of<std::uint8_t>(), std::move(shape), {}, data, owner);
  // pybind11 marks an array over memory of a non-array owner as writable, so the flag has to be
  // cleared here.
  view.attr("setflags")(py::arg("write") = false);
  return view;
}

py::bytes BytesOf(const std::vector<std::uint8_t>& data) {
  return py::bytes(reinterpret_cast<const char*>(data.data()), data.size());
}

// The span points into holder, not into the Python object, so holder must outlive each use of the
// span and stay unchanged meanwhile.
std::span<const std::uint8_t> SpanOf(const py::bytes& data, std::string& holder) {
  holder = data;
  return {reinterpret_cast<const std::uint8_t*>(holder.data()), holder.size()};
}

// Stands between Python and the pool: it turns Python objects into pointers and spans and checks
// machine numbers, which the pool itself does not. Errors leave as C++ exceptions and become
// Python ones in the module's translator.
class TPoolBinding {
 public:
  // The observation's name is looked up before the pool is built, so an unknown one throws before
  // an image is read or a thread started.
  TPoolBinding(const std::string& rom, int machines, const std::string& observation, int threads)
      : pool_(rom, machines, ObservationKindNamed(observation), threads) {}

  int Size() const { return pool_.Size(); }
  int Threads() const { return pool_.Threads(); }
  py::tuple Shape() const {
    const std::vector<py::ssize_t> shape = ShapeOf(pool_.Kind());
    py::tuple result(shape.size());
    for (std::size_t axis = 0; axis < shape.size(); ++axis) result[axis] = py::int_(shape[axis]);
    return result;
  }

  // Buttons, frames and restart hold one item per machine; the outputs hold one row per machine,
  // in the same order. Every array is checked before the pool starts, so a bad argument leaves the
  // machines where they were.
  void Step(const py::object& buttons, const py::object& frames, const py::object& restart,
            const py::object& observations, const py::object& ram, const py::object& numbers) {
    const auto rows = static_cast<std::size_t>(pool_.Size());
    // The inputs are held as arrays of their own type for as long as the step runs.
    const py::object heldButtons = buttons.is_none() ? buttons : TByteArray::ensure(buttons);
    const py::object heldFrames =
        frames.is_none() ? frames : py::array_t<std::int32_t, py::array::c_style>::ensure(frames);
    const py::object heldRestart = restart.is_none() ? restart : TByteArray::ensure(restart);
    TPoolStep step;
    step.Buttons = InputRows<std::uint8_t>(heldButtons, rows, "buttons");
    step.Frames = InputRows<std::int32_t>(heldFrames, rows, "frames");
    step.Restart = InputRows<std::uint8_t>(heldRestart, rows, "restart");
    step.Observations = OutputRows<std::uint8_t>(
        observations, ObservationShape(pool_.Kind()).Bytes(), rows, "observation");
    step.Ram = OutputRows<std::uint8_t>(ram, WorkRamSize, rows, "RAM");
    step.FrameNumbers = OutputRows<std::uint64_t>(numbers, 1, rows, "frame number");
    // No Python object may be touched from here on. Being declared last, this is destroyed first,
    // also when the step throws, so the GIL is back before the held arrays drop their references.
    py::gil_scoped_release release;
    pool_.Step(step);
  }

  // Writes the picture of the machine as it stands into a new array, through the same code that
  // fills the rows of a step, but on the calling thread and with the GIL held.
  py::array Observe(int index) {
    std::vector<py::ssize_t> shape = ShapeOf(pool_.Kind());
    TByteArray result(shape);
    WriteObservation(pool_.Kind(), Machine(index).Emulator(), result.mutable_data());
    return result;
  }
  // Always in colour, whatever kind of observation the pool was made for.
  py::array Render(int index) {
    TByteArray result({FrameHeight, FrameWidth, 3});
    WriteRgb(Machine(index).Emulator().Frame(), result.mutable_data());
    return result;
  }
  // self is the Python object around this binding; the view holds a reference to it, so the pool
  // cannot be destroyed while the view is in use.
  py::array RamView(const py::object& self, int index) {
    return ReadOnlyView(Machine(index).WorkRam(), {static_cast<py::ssize_t>(WorkRamSize)}, self);
  }
  // One colour number per pixel, straight from the machine's frame buffer, where render would make
  // an RGB copy.
  py::array FrameView(const py::object& self, int index) {
    return ReadOnlyView(Machine(index).Emulator().Frame().Pixels.data(), {FrameHeight, FrameWidth},
                        self);
  }
  std::uint64_t FrameNumber(int index) { return Machine(index).Emulator().FrameNumber(); }
  py::bytes SaveState(int index) { return BytesOf(Machine(index).SaveStateFile()); }
  void LoadState(int index, const py::bytes& file) {
    std::string holder;
    Machine(index).LoadStateFile(SpanOf(file, holder));
  }
  // The file is decoded by the machine that will use it, and only that machine's start state is
  // replaced; the others keep theirs.
  void SetStartState(int index, const py::bytes& file) {
    std::string holder;
    TLearningMachine& machine = Machine(index);
    machine.SetStartState(machine.StateOfFile(SpanOf(file, holder)));
  }
  void Restart(int index) { Machine(index).Restart(); }

 private:
  // The pool indexes its vector unchecked, so methods that take a machine number go through here.
  // Negative numbers are refused too: they do not count from the end as in Python.
  TLearningMachine& Machine(int index) {
    if (index < 0 || index >= pool_.Size())
      throw py::index_error("no machine " + std::to_string(index));
    return pool_.Machine(index);
  }
  TMachinePool pool_;
};

}  // namespace
}  // namespace zarvex

PYBIND11_MODULE(_machines, module) {
  using namespace zarvex;
  module.doc() = "Zarvex machines for the learning environments (see zarvex.Env)";
  // An exception that matches no clause leaves the translator and goes on to pybind11's own, which
  // turns std::invalid_argument into ValueError. The clauses are tried in order, so a derived type
  // must stand above its base.
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const TImageMissingError& failure) {
      PyErr_SetString(PyExc_FileNotFoundError, failure.what());
    } catch (const TImageRejectedError& failure) {
      PyErr_SetString(PyExc_ValueError, failure.what());
    } catch (const TStateError& failure) {
      PyErr_SetString(PyExc_ValueError, failure.what());
    } catch (const TStateFormatError& failure) {
      PyErr_SetString(PyExc_ValueError, failure.what());
    } catch (const TFileError& failure) {
      PyErr_SetString(PyExc_OSError, failure.what());
    } catch (const TMachineRunError& failure) {
      PyErr_SetString(PyExc_RuntimeError, failure.what());
    }
  });
  module.def(
      "palette",
      [] {
        TByteArray table({ColourTableSize, 3});
        for (int index = 0; index < ColourTableSize; ++index) {
          // The table has more rows than there are system colours, so the numbers wrap: row 65
          // repeats row 1.
          const TRgb colour = SystemPalette[static_cast<std::size_t>(index % SystemColourCount)];
          *table.mutable_data(index, 0) = colour.Red;
          *table.mutable_data(index, 1) = colour.Green;
          *table.mutable_data(index, 2) = colour.Blue;
        }
        return table;
      },
      "The RGB of each of the 256 colour numbers a picture holds (a number shows as itself AND "
      "63).");
  // The two views are bound through lambdas because they need the Python object itself as owner,
  // which a plain member function is not given.
  py::class_<TPoolBinding>(module, "MachinePool")
      .def(py::init<const std::string&, int, const std::string&, int>(), py::arg("rom"),
           py::arg("machines"), py::arg("observation"), py::arg("threads") = 0)
      .def_property_readonly("size", &TPoolBinding::Size)
      .def_property_readonly("threads", &TPoolBinding::Threads)
      .def_property_readonly("observation_shape", &TPoolBinding::Shape)
      .def("step", &TPoolBinding::Step, py::arg("buttons"), py::arg("frames"), py::arg("restart"),
           py::arg("observations"), py::arg("ram"), py::arg("frame_numbers"))
      .def("observe", &TPoolBinding::Observe)
      .def("render", &TPoolBinding::Render)
      .def("ram_view", [](py::object self,
                          int index) { return self.cast<TPoolBinding&>().RamView(self, index); })
      .def("frame_view",
           [](py::object self, int index) {
             return self.cast<TPoolBinding&>().FrameView(self, index);
           })
      .def("frame_number", &TPoolBinding::FrameNumber)
      .def("save_state", &TPoolBinding::SaveState)
      .def("load_state", &TPoolBinding::LoadState)
      .def("set_start_state", &TPoolBinding::SetStartState)
      .def("restart", &TPoolBinding::Restart);
}
