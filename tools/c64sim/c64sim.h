// A model of a PAL C64 with a 1541 and a Datasette, strict enough to run the
// transfer program as the real machine would: 64 KB of RAM with the CPU
// port's banking; the KERNAL entry points served in C++ as the ROM does them
// (no ROM images), its 60 Hz interrupt with the cassette-motor logic and the
// keyboard scan, its NMI handler and RAM vectors; CIA 2's timer A on the NMI
// line, with the RESTORE key; the video chip's raster, badlines and sprite
// DMA, which hold the CPU; a 1541 behind the serial bus with a realistic time
// per sector and the ways a drive fails; a Datasette with its keys, whose
// tape moves only while its motor runs and a key is down, is recorded only
// with RECORD and PLAY, runs up to speed, and lets its keys up at its ends;
// and LOAD from a TAP image or from a recording through the Datasette's read
// circuit, then RUN.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/mos6502/mos6502.h"

namespace c64sim {

constexpr uint64_t kCyclesPerSecond = 985248;  // the PAL clock
constexpr int kCyclesPerLine = 63;
constexpr int kLines = 312;

// ---- The 1541 ----

enum class Disk : uint8_t {
  kFormatted = 0,    // the D64 image
  kNone = 1,         // the drive is empty: every job fails with 74,DRIVE NOT READY
  kUnformatted = 2,  // no sync anywhere: every job fails with 21,READ ERROR
};

// A 1541 as the serial bus sees it: the command channel (15) with its error
// channel, buffer channels opened with "#", block reads ("U1"/"UA") from a
// D64 image of 35 tracks, each job taking the time the drive takes.
class Drive1541 {
 public:
  explicit Drive1541(std::vector<uint8_t> image);

  bool present = true;  // switched on and on the bus
  Disk disk = Disk::kFormatted;
  // Reads of this sector fail with "21,READ ERROR" (the first `times` reads,
  // or every read). The initialise command reads 18/0, the BAM.
  void FailSector(int track, int sector, int times = -1);
  // Switched off once it has carried out this many commands (the initialise
  // command and each block read count); at once when it has carried out as
  // many already (0: the drive is off from the start).
  void SwitchOffAfter(int commands);
  // Switched off just before it sends this byte (0 to 255) of this sector
  // from a buffer channel: the computer waits for that byte in vain.
  void SwitchOffAt(int track, int sector, int byte);

  // The bus side. now is the computer's clock cycle. A command runs when the
  // bytes sent to channel 15 end (UNLISTEN) or with the name it is opened
  // with; its job keeps the drive busy, and the first byte read from the
  // error channel waits for it: Receive moves now on to then.
  void Open(uint8_t channel, std::string_view name, uint64_t now);
  void Close(uint8_t channel);
  void Send(uint8_t channel, uint8_t byte);
  void Unlisten(uint8_t channel, uint64_t now);
  // The next byte; eoi is set with the last one. Nothing when the drive goes
  // off instead of sending it.
  std::optional<uint8_t> Receive(uint8_t channel, bool& eoi, uint64_t& now);

  int block_reads() const { return block_reads_; }
  int commands() const { return commands_; }
  const std::vector<std::pair<int, int>>& sectors_read() const { return sectors_read_; }

 private:
  void Execute(std::string command, uint64_t now);
  void SetError(int code, std::string_view text, int track = 0, int sector = 0);
  // Sets the error of a job on a disk that cannot be read; false for a
  // readable disk.
  bool DiskFails(int track, int sector);
  // Sets the error of a read of a sector set to fail, and counts the read.
  bool SectorFails(int track, int sector);
  uint64_t BlockRead(std::string_view arguments);

  std::vector<uint8_t> image_;
  std::map<std::pair<int, int>, int> failing_;  // sector -> failures left (-1 = always)
  std::string command_;
  std::string error_ = "73,CBM DOS V2.6 1541,00,00\r";
  size_t error_pos_ = 0;
  struct Buffer {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(256, 0);
    size_t pos = 0;
    std::pair<int, int> sector{0, 0};  // read into it last; 0/0 for none
  };
  std::map<uint8_t, Buffer> buffers_;
  uint64_t busy_until_ = 0;
  int head_track_ = 18;
  int block_reads_ = 0;
  int commands_ = 0;
  int off_after_ = -1;
  struct OffAt {
    std::pair<int, int> sector;
    size_t byte = 0;
  };
  std::optional<OffAt> off_at_;
  std::vector<std::pair<int, int>> sectors_read_;
};

// ---- The cassette ----

// One change of the cassette write line.
struct LineEdge {
  uint64_t cycle;
  bool high;
};

// A time the tape moved: the motor line on and a recorder key down (PLAY, REW
// or FF too). off is kRunning while it still moves.
constexpr uint64_t kRunning = UINT64_MAX;
struct MotorRun {
  uint64_t on;
  uint64_t off;
};

// A change of the write line as it lands on the tape: where, in seconds of
// tape at the nominal speed from the start of the cassette.
struct TapeMark {
  double position;
  bool high;
  int cassette;  // how many cassettes were put in before this one
};

// The Datasette's motor takes this long (a time constant) to run up to speed;
// the KERNAL's own tape routines wait about a third of a second.
constexpr double kRunUpSeconds = 0.07;
// REW and FF wind the tape this many times as fast as it plays.
constexpr double kWindSpeed = 20;

// The Datasette's keys. The C64's sense line shows only whether one of them
// is down, not which.
enum class RecorderKeys : uint8_t {
  kNone = 0,  // STOP pressed, or the keys came up at the end of the tape
  kPlay = 1,
  kRecordAndPlay = 2,  // the only state in which the tape is recorded
  kRewind = 3,
  kFastForward = 4,
};

// The Datasette as a part of its own: its keys, the tape's motion while the
// C64's motor line and a key let it move, and what the write line left on it.
// The machine tells it of each change of the CPU port's cassette lines.
class Recorder {
 public:
  // now is the computer's clock cycle; motor_on whether its motor line is on.
  void SetKeys(RecorderKeys keys, bool motor_on, uint64_t now);
  RecorderKeys keys() const { return keys_; }
  // A cassette put in, wound to its start, with this much tape (none: it
  // does not end).
  void InsertCassette(std::optional<double> tape_seconds, bool motor_on, uint64_t now);
  // The motor line switched.
  void MotorLineChanged(bool motor_on, uint64_t now);
  // The write line changed: kept, and put on the tape while RECORD is down.
  void WriteLineChanged(bool high, uint64_t now);

  // Where the tape stands, in seconds at the playing speed from its start.
  double PositionAt(uint64_t cycle) const;
  // The cycle at which the tape runs out and the keys come up; UINT64_MAX for
  // none.
  uint64_t tape_end_cycle() const { return tape_end_cycle_; }
  const std::vector<LineEdge>& edges() const { return edges_; }
  const std::vector<MotorRun>& motor_runs() const { return motor_runs_; }
  const std::vector<TapeMark>& marks() const { return marks_; }

 private:
  double KeySpeed() const;
  void UpdateMotion(bool motor_on, uint64_t now);

  RecorderKeys keys_ = RecorderKeys::kRecordAndPlay;
  double speed_ = 0;  // of the tape, in times the playing speed; backwards below 0
  uint64_t moving_since_ = 0;
  double position_ = 0;  // where the tape stood when it last started or stopped
  int cassette_ = 0;
  std::optional<double> tape_seconds_;
  uint64_t tape_end_cycle_ = UINT64_MAX;
  std::vector<LineEdge> edges_;
  std::vector<MotorRun> motor_runs_;
  std::vector<TapeMark> marks_;
};

// ---- The machine ----

class C64;

// The KERNAL's entry points, served in C++ as the ROM does them, on the
// machine's CPU, memory, drive, keyboard and screen; and the logical files
// and channels it keeps.
class Kernal {
 public:
  explicit Kernal(C64& c64);

  // Serves the routine at the CPU's pc as its RTS (or RTI) would leave it;
  // false for ROM that the model does not serve.
  bool Serve();
  // RESTOR: the RAM vectors as the ROM sets them.
  void RestoreVectors();
  size_t open_files() const { return files_.size(); }

 private:
  enum class Served : uint8_t { kReturn, kJumped, kWaiting, kUnknown };
  Served Routine();
  Served Open();
  Served Close();
  Served Checkin(bool output);
  void Clrchn();
  Served Chrin();
  void Chrout(uint8_t c);
  Served Interrupt();
  void InterruptService();
  Served Nmi();
  Served Getin();
  Served StopKey();
  void Error(uint8_t error);
  bool Serial(uint8_t device) const { return device >= 4; }
  bool DrivePresent(uint8_t device) const;
  void SetA(uint8_t value);
  void SetCarry(bool set);
  void AddCycles(uint64_t cycles);
  std::string MemoryText(uint16_t address, size_t length) const;

  C64& c64_;
  mos6502::Cpu& cpu_;
  std::vector<uint8_t>& ram_;
  Drive1541& drive_;

  struct File {
    uint8_t device;
    uint8_t secondary;
  };
  std::map<uint8_t, File> files_;  // by logical file number
  std::string name_;
  uint8_t logical_ = 0, device_ = 0, secondary_ = 0;
  uint8_t input_device_ = 0, output_device_ = 3;
  uint8_t input_secondary_ = 0, output_secondary_ = 0;
};

enum class Stop : uint8_t {
  kReturned,       // the program ended with RTS
  kWaitingForKey,  // it polls the keyboard, busy with nothing else, and no key is left to press
  kCycleLimit,
  kIllegalOpcode,
  kUnknownRom,  // it ran into ROM that the model does not serve
};

class C64 : public mos6502::Bus {
 public:
  explicit C64(Drive1541& drive);

  // ---- What a user does ----

  // Puts a PRG file (load address first) into RAM, as LOAD"",8,1 would.
  void LoadPrg(std::span<const uint8_t> prg);
  // LOAD from the tape in a TAP image, through the ROM's pulse thresholds:
  // the first good copy of the header and of the program, put where BASIC's
  // program starts. PLAY is pressed at its prompt and left down. Empty on
  // success, else what the C64 says.
  std::string LoadTap(std::span<const uint8_t> tap);
  // The address RUN reaches: the SYS of the program's first BASIC line (the
  // model runs no other BASIC). Empty when the program has no such line.
  std::optional<uint16_t> BasicSysAddress() const;
  // RUN typed at READY: the SYS of the first line; kUnknownRom when there is
  // none.
  Stop RunBasic(uint64_t max_cycles);

  // Keys, as PETSCII codes (RUN/STOP is 3, RETURN 13): each is pressed when
  // the program next waits for a key, as a user answers a prompt.
  void TypeKeys(std::string_view keys);
  // RUN/STOP pressed now, and held for a moment.
  void PressRunStop();
  // RESTORE pressed: an NMI, unless CIA 2 holds the NMI line low with an
  // interrupt nobody acknowledged.
  void PressRestore();

  // The recorder: the keys pressed (STOP is kNone); a cassette put in, wound
  // to its start, with this much tape (none: it does not end). The tape
  // moves while the motor line is on and a key is down; at either end of the
  // tape the keys come up.
  void SetRecorderKeys(RecorderKeys keys);
  RecorderKeys recorder_keys() const { return recorder_.keys(); }
  void InsertCassette(std::optional<double> tape_seconds);
  double tape_position() const;

  // Runs from address as a SYS would, until one of the Stop reasons.
  Stop Run(uint16_t address, uint64_t max_cycles);
  // Goes on from where the last run stopped, for instance after more keys.
  // With until_waiting false, a program waiting for a key runs on (time
  // passes) until the cycles are spent.
  Stop Continue(uint64_t max_cycles, bool until_waiting = true);

  // ---- What can be seen ----

  // What the program printed, PETSCII turned into plain ASCII (upper case,
  // control codes left out but for RETURN as a line end).
  const std::string& printed() const { return printed_; }
  // The 25 lines of the text screen, trailing blanks cut.
  std::vector<std::string> ScreenLines() const;
  const std::vector<LineEdge>& tape_edges() const { return recorder_.edges(); }
  const std::vector<MotorRun>& motor_runs() const { return recorder_.motor_runs(); }
  const std::vector<TapeMark>& tape_marks() const { return recorder_.marks(); }
  uint64_t cycles() const { return cpu_.cycles; }
  uint16_t stopped_at() const { return cpu_.pc; }
  uint8_t Peek(uint16_t address) const { return ram_[address]; }
  void Poke(uint16_t address, uint8_t value) { ram_[address] = value; }
  // What the program last wrote to the CPU port at $01.
  uint8_t cpu_port() const { return port_; }
  bool interrupts_enabled() const { return (cpu_.p & mos6502::kInterrupt) == 0; }
  // The logical files the KERNAL holds open.
  size_t open_files() const { return kernal_.open_files(); }
  // Cycles the video chip took from the CPU.
  uint64_t stolen_cycles() const { return video_.stolen; }
  // NMIs the CPU was sent: from CIA 2 or the RESTORE key.
  uint64_t nmis() const { return nmis_; }

  // The bus.
  uint8_t Read(uint16_t address) override;
  void Write(uint16_t address, uint8_t value) override;

 private:
  friend class Kernal;

  // ---- Memory and the CPU port ----
  bool KernalVisible() const;
  bool IoVisible() const;
  bool BasicVisible() const;
  uint8_t PortOutput() const;
  void PortChanged(uint8_t before);
  uint8_t ReadIo(uint16_t address);
  void WriteIo(uint16_t address, uint8_t value);

  // ---- Video: raster, badlines, sprite DMA ----
  void HoldForVideo();
  void AdvanceVideo(uint64_t cycle);
  void VideoLine(uint64_t line);

  // ---- CIA 1: the 60 Hz timer interrupt and the keyboard lines ----
  void TimerTick();

  // ---- CIA 2: timer A and the interrupt that is the NMI line ----
  bool Cia2HoldsNmi() const;
  void NmiEdge();
  void Cia2Tick();
  uint8_t ReadCia2(uint16_t address);
  void WriteCia2(uint16_t address, uint8_t value);

  // ---- The recorder's lines ----
  bool MotorLineOn() const;

  // ---- The screen ----
  void Print(uint8_t petscii);

  mos6502::Cpu cpu_;
  Drive1541& drive_;
  std::vector<uint8_t> ram_ = std::vector<uint8_t>(65536, 0);
  uint8_t ddr_ = 0x2F;
  uint8_t port_ = 0x37;

  struct Video {
    std::array<uint8_t, 64> reg{};
    uint64_t line = 0;                  // the line whose spans are set up
    uint64_t line_end = 0;              // its last cycle + 1
    bool den_latched = false;           // the screen was on in line $30 of this frame
    std::array<int, 8> sprite_lines{};  // lines of DMA left per sprite
    std::vector<std::pair<uint64_t, uint64_t>> spans;  // cycles the CPU is held, [from, to)
    uint64_t stolen = 0;
  } video_;

  struct Cia {
    uint64_t next_underflow = 0;
    uint8_t flags = 0;
    uint8_t mask = 0x01;  // the KERNAL's timer A interrupt
    uint8_t column = 0xFF;
  } cia_;

  struct Cia2 {
    uint16_t latch = 0xFFFF;
    uint8_t control = 0;  // register $0E: bit 0 runs timer A, bit 3 once only
    uint64_t next_underflow = UINT64_MAX;
    uint8_t flags = 0;
    uint8_t mask = 0;  // none enabled, as the KERNAL leaves it
  } cia2_;
  uint64_t nmis_ = 0;

  Recorder recorder_;

  // The keyboard.
  std::deque<uint8_t> keys_;       // still to be pressed
  bool key_wanted_ = false;        // the program found the keyboard buffer empty
  bool run_stop_pressed_ = false;  // to go into the keyboard buffer
  uint64_t run_stop_until_ = 0;
  std::string line_;  // a line typed for CHRIN from the keyboard
  int empty_key_reads_ = 0;
  uint64_t last_empty_key_read_ = 0;
  bool waiting_for_key_ = false;
  bool until_waiting_ = true;

  Kernal kernal_{*this};

  // The screen: 40 by 25 characters and the cursor.
  std::string printed_;
  std::vector<std::string> screen_ = std::vector<std::string>(25, std::string(40, ' '));
  int row_ = 0, column_ = 0;
};

// The cycles written while the tape moved: the clock cycles from each rising
// edge of the write line to the next, one list per motor run.
std::vector<std::vector<uint32_t>> WrittenCycles(const C64& c64);

// Clock cycles as a TAP image (version 1; a cycle too long for one byte takes
// a 0 and three bytes of length).
std::vector<uint8_t> TapImage(std::span<const uint32_t> cycles);

// The written cycles as a TAP image, the motor's pauses left out as the tape
// stands still then.
std::vector<uint8_t> WrittenTap(const C64& c64);

// What the C64's tape input makes of a recording played on the Datasette, in
// frames of rate_hz: its read circuit follows the recorded level, changing at
// each pulse of the head, and the C64 times the cycles from one falling edge
// of it to the next. Those cycles as a TAP image, for LoadTap.
std::vector<uint8_t> TapeInputTap(std::span<const float> frames, uint32_t rate_hz);

// Seconds the tape moved, and of that the seconds from the first to the last
// write-line change of each motor run.
struct MotorTimes {
  double motor_on = 0;
  double writing = 0;
};
MotorTimes MeasureMotor(const C64& c64);

}  // namespace c64sim
