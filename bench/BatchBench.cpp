// The batch benchmark's program: a real "Convert Images" job (CConvertTask
// run by its own worker thread, as the progress dialog starts it) over a
// list of files, timed in the process; and, for finding where the time of
// one file goes, the worker's steps for one file timed one by one.
// bench/batch_bench.py runs it next to ImageMagick and makes the table.
//
//   wine64 orvane_batchbench.exe.so convert MODE WIDTH HEIGHT QUALITY OUTDIR LISTFILE
//   wine64 orvane_batchbench.exe.so stages MODE WIDTH HEIGHT QUALITY OUTDIR REPEATS FILE
//
// MODE is the job's resampling code, WIDTH x HEIGHT the size (by width,
// aspect kept), QUALITY the JPEG quality; the output is JPEG, named by the
// input's title, in OUTDIR. LISTFILE holds one input path a line. Paths are
// Windows paths (Z:\...).
//
// Each mode writes lines of words, to the file named by ORVANE_BENCH_OUT or
// else to standard output:
//   convert files N failures F ms WALL cpu_ms CPU worker_cpu_ms WCPU
//           first_cpu_ms C1 rest_cpu_ms_per_file CR median_file_cpu_ms CM
//           median_file_ms WM peak_mb P
//     WALL/CPU: from StartWorker until WaitForWorker returned; CPU is the
//     whole process's (every thread), WCPU the worker thread's own. C1 is
//     the first file's process CPU, CR the mean of the others', CM and WM
//     the medians of the files' own process CPU and wall times (from one
//     progress report to the next). peak_mb: the process's VmHWM at the end.
//   failure PATH -> OUTPUT: REASON      (one line per recorded failure)
//   stage NAME cpu_ms C ms W            (stages: medians over REPEATS runs
//                                        after a warm-up run)
// The stages are the worker's own steps for one file, called in its order
// through the functions it calls: the header read that chooses the reduced
// decode, the load, the depth for the output type, the resize and save
// options, the save.
#include <windows.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "image/AppImage.h"
#include "image/ImageType.h"
#include "tools/BatchTaskFrame.h"
#include "tools/ConvertTask.h"

namespace {


struct JobSettings {
    int32_t mode = 2;
    int32_t width = 0;
    int32_t height = 0;
    int32_t quality = 70;
    std::string outFolder;
};

void Configure(CBatchTask& task, const JobSettings& s)
{
    task.m_outputFolder = s.outFolder.c_str();
    task.m_nameMode = 0;
    task.m_outputType = IMAGE_TYPE_JPG;
    task.m_jpegQuality = s.quality;
    task.m_resize = 1;
    task.m_byWidth = 1;
    task.m_width = s.width;
    task.m_height = s.height;
    task.m_backColor = -1;
    task.m_resampleMode = s.mode;
}

// ---- convert: the whole job ----

// Clock readings at the job's start and after each file, taken on the
// worker thread by the task's callbacks (which carry no context).
struct Stamp {
    double wall;
    double processCpu;
};
std::vector<Stamp> g_stamps;
double g_workerCpuAtStart = 0.0;
double g_workerCpuAtEnd = 0.0;

Stamp TakeStamp() { return {NowMs(CLOCK_MONOTONIC), NowMs(CLOCK_PROCESS_CPUTIME_ID)}; }

void OnStart(CBatchTask*)
{
    g_workerCpuAtStart = NowMs(CLOCK_THREAD_CPUTIME_ID);
    g_stamps.push_back(TakeStamp());
}

int32_t OnFileProgress(int32_t, int32_t, const char*)
{
    g_stamps.push_back(TakeStamp());
    return 0;
}

void OnFinish(CBatchTask*) { g_workerCpuAtEnd = NowMs(CLOCK_THREAD_CPUTIME_ID); }

std::vector<std::string> ReadList(const char* path)
{
    std::vector<std::string> lines;
    FILE* file = fopen(path, "r");
    if (!file)
        return lines;
    char line[4096];
    while (fgets(line, sizeof line, file)) {
        size_t n = strlen(line);
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[--n] = '\0';
        if (n > 0)
            lines.push_back(line);
    }
    fclose(file);
    return lines;
}

int RunConvert(const JobSettings& settings, const char* listFile)
{
    // The list is read from the Unix side: the driver hands a Unix path.
    const std::vector<std::string> files = ReadList(listFile);
    if (files.empty()) {
        fprintf(Out(), "convert failed no files in %s\n", listFile);
        return 1;
    }
    g_stamps.reserve(files.size() + 1);

    CConvertTask task;
    Configure(task, settings);
    for (const std::string& file : files)
        task.m_files.AddTail(file.c_str());
    task.m_onStart = &OnStart;
    task.m_onFileProgress = &OnFileProgress;
    task.m_onFinish = &OnFinish;

    const Stamp begin = TakeStamp();
    if (!task.StartWorker()) {
        fprintf(Out(), "convert failed the worker did not start\n");
        return 1;
    }
    task.WaitForWorker();
    const Stamp end = TakeStamp();

    std::vector<double> fileCpu, fileWall;
    for (size_t i = 1; i < g_stamps.size(); ++i) {
        fileCpu.push_back(g_stamps[i].processCpu - g_stamps[i - 1].processCpu);
        fileWall.push_back(g_stamps[i].wall - g_stamps[i - 1].wall);
    }
    double rest = 0.0;
    for (size_t i = 1; i < fileCpu.size(); ++i)
        rest += fileCpu[i];
    const double restMean = fileCpu.size() > 1 ? rest / static_cast<double>(fileCpu.size() - 1) : 0.0;
    fprintf(Out(),
            "convert files %zu failures %zu ms %.2f cpu_ms %.2f worker_cpu_ms %.2f first_cpu_ms %.2f "
            "rest_cpu_ms_per_file %.2f median_file_cpu_ms %.2f median_file_ms %.2f peak_mb %.1f\n",
            fileCpu.size(), task.Failures().size(), end.wall - begin.wall, end.processCpu - begin.processCpu,
            g_workerCpuAtEnd - g_workerCpuAtStart, fileCpu.empty() ? 0.0 : fileCpu[0], restMean, Median(fileCpu),
            Median(fileWall), PeakMb());
    for (const BatchFailure& f : task.Failures())
        fprintf(Out(), "failure %s -> %s: %s\n", static_cast<LPCSTR>(f.path), static_cast<LPCSTR>(f.output),
                static_cast<LPCSTR>(f.reason));
    fflush(Out());
    return task.Failures().empty() && fileCpu.size() == files.size() ? 0 : 1;
}

// ---- stages: one file, step by step ----

struct StageTimes {
    std::vector<double> cpu, wall;
};

class StageClock
{
public:
    StageClock() : m_cpu(NowMs(CLOCK_THREAD_CPUTIME_ID)), m_wall(NowMs(CLOCK_MONOTONIC)) {}
    // Adds the time since construction or the previous Lap to times.
    void Lap(StageTimes& times, bool keep)
    {
        const double cpu = NowMs(CLOCK_THREAD_CPUTIME_ID), wall = NowMs(CLOCK_MONOTONIC);
        if (keep) {
            times.cpu.push_back(cpu - m_cpu);
            times.wall.push_back(wall - m_wall);
        }
        m_cpu = cpu;
        m_wall = wall;
    }

private:
    double m_cpu, m_wall;
};

int RunStages(const JobSettings& settings, int repeats, const std::string& path)
{
    CConvertTask task;
    Configure(task, settings);
    const char* names[] = {"header", "load", "depth", "options", "save", "total"};
    StageTimes times[6];
    int32_t scale = 1, outWidth = 0, outHeight = 0;
    const std::string output = settings.outFolder + "\\stages.jpg";
    for (int run = 0; run <= repeats; ++run) {
        const bool keep = run > 0;
        StageClock total;
        StageClock clock;
        std::unique_ptr<CAppImage> image(new CAppImage);
        int32_t fullWidth = 0, fullHeight = 0;
        scale = BatchDecodeScale(task, true, path.c_str(), task.m_outputType, &fullWidth, &fullHeight);
        if (scale > 1)
            image->SetDecodeScale(static_cast<uint8_t>(scale));
        clock.Lap(times[0], keep);
        if (!image->LoadByExtension(path.c_str())) {
            fprintf(Out(), "stages failed load %s\n", image->LastError());
            return 1;
        }
        clock.Lap(times[1], keep);
        bool ok = PrepareDepthFor(*image, task.m_outputType);
        clock.Lap(times[2], keep);
        if (scale <= 1) {
            fullWidth = image->Width();
            fullHeight = image->Height();
        }
        ok = ok && task.ApplyOutputOptions(image.get(), fullWidth, fullHeight);
        clock.Lap(times[3], keep);
        ok = ok && image->SaveToFile(output.c_str(), IMAGE_TYPE_JPG);
        clock.Lap(times[4], keep);
        if (!ok) {
            fprintf(Out(), "stages failed %s\n", image->LastError());
            return 1;
        }
        outWidth = image->Width();
        outHeight = image->Height();
        image.reset();
        total.Lap(times[5], keep);
    }
    fprintf(Out(), "stages scale %d out %dx%d\n", scale, outWidth, outHeight);
    for (int i = 0; i < 6; ++i)
        fprintf(Out(), "stage %s cpu_ms %.2f ms %.2f\n", names[i], Median(times[i].cpu), Median(times[i].wall));
    fprintf(Out(), "stages peak_mb %.1f\n", PeakMb());
    fflush(Out());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode == "convert" && argc == 8) || (mode == "stages" && argc == 9)) {
        JobSettings settings;
        settings.mode = atoi(argv[2]);
        settings.width = atoi(argv[3]);
        settings.height = atoi(argv[4]);
        settings.quality = atoi(argv[5]);
        settings.outFolder = argv[6];
        if (mode == "convert")
            return RunConvert(settings, argv[7]);
        return RunStages(settings, std::max(1, atoi(argv[7])), argv[8]);
    }
    fprintf(Out(), "usage: see the head of bench/BatchBench.cpp\n");
    fflush(Out());
    return 2;
}
