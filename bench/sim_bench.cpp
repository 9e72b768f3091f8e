// The simulation runtime against the same model hand-written on IDA: the
// chain der(x[1]) = -x[1], der(x[i]) = x[i-1] - x[i] - 0.1*x[i]^3 for N = 50
// and 500, as a model file in the generator's shape built by bin/Compile,
// and as bench/sim_bench/chain_ida.c built with the makefile header's flags.
// Both run the same options, output grid and result file; the median of 5
// runs of each is printed with their ratio (target: within 1.2x) and the
// values of x[N] at the end (equal to 1e-6).
// Usage (from the build folder): bench/sim_bench [stop time, default 200]
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/SimulationResults.hpp"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void replace(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at == std::string::npos) {
    std::fprintf(stderr, "sim_bench: the model template lacks \"%s\"\n", from.c_str());
    std::exit(1);
  }
  text.replace(at, from.size(), to);
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// The chain's model file, made from the one-state fixture Decay.cpp.
std::string chainModel(const std::string& decay, long n) {
  std::string t = decay;
  replaceAll(t, "Decay", "Chain");
  replace(t, "#define NX 1\n", "#define NX " + std::to_string(n) + "\n");
  std::string names, dnames, comments, defines, fixed, attr, ode;
  for (long i = 1; i <= n; ++i) {
    std::string sep = i > 1 ? ", " : "";
    std::string id = "x_" + std::to_string(i), idx = std::to_string(i - 1);
    names += sep + "\"x[" + std::to_string(i) + "]\"";
    dnames += sep + "\"der(x[" + std::to_string(i) + "])\"";
    comments += sep + "\"\"";
    defines += "#define " + id + " localData->states[" + idx + "]\n#define $DER" + id +
               " localData->statesDerivatives[" + idx + "]\n";
    fixed += sep + "1/*x[" + std::to_string(i) + "]*/";
    attr += sep + "/*x[" + std::to_string(i) + "]:*/1+0";
    if (i == 1)
      ode += "  $DERx_1 = (-x_1);\n";
    else
      ode += "  $DER" + id + " = ((x_" + std::to_string(i - 1) + " - " + id + ") - (0.1 * ((" + id +
             " * " + id + ") * " + id + ")));\n";
  }
  for (long i = 1; i <= n; ++i) fixed += ", 1/*default*/";
  std::string size = std::to_string(n);
  replace(t, "char* state_names[1]={\"u\"};", "char* state_names[" + size + "]={" + names + "};");
  replace(t, "char* derivative_names[1]={\"der(u)\"};", "char* derivative_names[" + size + "]={" + dnames + "};");
  replace(t, "char* state_comments[1]={ \"amount\"};", "char* state_comments[" + size + "]={" + comments + "};");
  replace(t, "char* derivative_comments[1]={ \"amount\"};", "char* derivative_comments[" + size + "]={" + comments + "};");
  replace(t, "#define u localData->states[0]\n#define $DERu localData->statesDerivatives[0]\n", defines);
  replace(t, "  if( &$DERu == ptr ) return derivative_names[0];\n  if( &u == ptr ) return state_names[0];\n", "");
  replace(t, "1/*u*/, 1/*default*/", fixed);
  replace(t, "/*u:*/1+0", attr);
  replaceAll(t, "  $DERu = (-u);\n", ode);
  return t;
}

int run(const std::string& command) {
  int raw = std::system(command.c_str());
  return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

double medianSeconds(const std::string& command) {
  std::vector<double> times;
  for (int k = 0; k < 5; ++k) {
    auto start = std::chrono::steady_clock::now();
    if (run(command) != 0) {
      std::fprintf(stderr, "sim_bench: %s failed\n", command.c_str());
      std::exit(1);
    }
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[2];
}

double lastValue(const fs::path& file, const std::string& name) {
  Values::Value v = SimulationResults::readPtolemyplotDataset(file.string(), {name}, 0);
  return v.as<Values::ARRAY>().elements[0].as<Values::ARRAY>().elements.back().as<Values::REAL>().real;
}

}  // namespace

int main(int argc, char** argv) {
  double stop = argc > 1 ? std::atof(argv[1]) : 200.0;
  const char* src = std::getenv("ZUB_SOURCE_DIR");
  fs::path build = fs::absolute(fs::path(argv[0])).parent_path().parent_path();
  fs::path source = src ? fs::path(src) : build.parent_path();
  fs::path work = build / "bench" / "sim_bench_work";
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string root = build.string();
  ::setenv("SENDDATALIBS", "-lsendData -lQt6Network -lQt6Core", 1);
  ::setenv("MODELICAUSERCFLAGS", "", 1);
  const std::string header = "#Makefile generated by Kestova\n\nCC=gcc\nCXX=g++\nLINK=gcc -shared -export-dynamic\n"
                             "EXEEXT=\nDLLEXT=.so\nCFLAGS= -I\"" + root + "/include\" -msse2 -mfpmath=sse ${MODELICAUSERCFLAGS}\n"
                             "LDFLAGS= -L\"" + root + "/lib\" -lc_runtime\n";
  std::string decay = slurp(source / "tests" / "fixtures" / "sim" / "Decay.cpp");
  std::string functions = slurp(source / "tests" / "fixtures" / "sim" / "Decay_functions.cpp");
  for (long n : {50L, 500L}) {
    fs::path dir = work / ("N" + std::to_string(n));
    fs::create_directories(dir);
    std::ofstream(dir / "Chain.cpp") << chainModel(decay, n);
    std::ofstream(dir / "Chain_functions.cpp") << functions;
    std::ostringstream init;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", stop / 500);
    init << "0.0 // start value\n" << stop << " // stop value\n" << buf << " // step value\n1e-06 // tolerance\n"
         << "\"dassl\" // method\n" << n << " // n states\n0 // n alg vars\n0 //n parameters\n"
         << "0 // n string-parameters\n0 // n string variables\n";
    for (long i = 1; i <= n; ++i) init << "1.0 // x[" << i << "]\n";
    for (long i = 1; i <= n; ++i) init << "0.0" << (i < n ? "\n" : "");
    std::ofstream(dir / "Chain_init.txt") << init.str();
    std::ofstream(dir / "Chain.makefile")
        << header << "\n.PHONY: Chain\nChain: Chain.cpp\n\t $(CXX) $(CFLAGS) -I. -o Chain$(EXEEXT) Chain.cpp"
        << " -lsim $(LDFLAGS) -lf2c ${SENDDATALIBS} \n";
    std::ofstream(dir / "Ref.makefile")
        << header << "\nRef: " << (source / "bench" / "sim_bench" / "chain_ida.c").string()
        << "\n\t $(CC) $(CFLAGS) -o Ref$(EXEEXT) $< -lsundials_ida -lsundials_nvecserial"
        << " -lsundials_sunlinsoldense -lsundials_sunmatrixdense -lm\n";
    std::string cd = "cd '" + dir.string() + "' && ";
    if (run(cd + "'" + root + "/bin/Compile' Chain") != 0 ||
        run(cd + "make -s -f ./Ref.makefile Ref > Ref.log 2>&1") != 0) {
      std::fprintf(stderr, "sim_bench: building N = %ld failed (see %s)\n", n, dir.c_str());
      return 1;
    }
    double model = medianSeconds(cd + "./Chain");
    double ref = medianSeconds(cd + "./Ref " + std::to_string(n) + " " + std::to_string(stop) + " 500 1e-06 Ref_res.plt");
    std::string last = "x[" + std::to_string(n) + "]";
    double a = lastValue(dir / "Chain_res.plt", last), b = lastValue(dir / "Ref_res.plt", last);
    std::printf("N = %4ld: runtime %.3f s, hand-written %.3f s, ratio %.2f; %s(end) %.10g vs %.10g (%s)\n", n,
                model, ref, model / ref, last.c_str(), a, b, std::fabs(a - b) <= 1e-6 ? "equal" : "DIFFERENT");
  }
  return 0;
}
