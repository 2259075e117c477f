// Runs the model program of model_demo.cpp on the real device and checks
// the frames it saved against the picture computed here, in double, from
// the model, the frame's turn, the view and the device's transforms.
#include "tessel_test.h"
#include "../models/tmd_writer.h"
#include <math.h>
#include <stdio.h>
#include <fstream>
#include <map>

namespace {

const int S = 400;                  // half the cube's edge, model units
const double DISTANCE = 8000;       // viewpoint (0, 0, -8000) looking at the origin
const int WIDTH = 640, HEIGHT = 480;
const double PI = 3.14159265358979323846;

struct Colour {
    double r, g, b;
};
struct Vec {
    double x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

enum FaceKind { TEXTURED, GOURAUD, LIT, FLAT };

// A face by its corners as its viewer sees them: top left, top right,
// bottom left, bottom right (points 0 to 3).  The runtime draws a quad as
// the fan 0, 1, 3, 2, and the device culls counter-clockwise triangles, so
// seen from outside each face must run clockwise on the screen: "right"
// crossed with "down" points into the cube.
struct Face {
    FaceKind kind;
    Vec corners[4];
    Colour colours[4];  // flat faces: colour 0
};

Vec Corner(int sx, int sy, int sz) { return {(double)(sx * S), (double)(sy * S), (double)(sz * S)}; }

std::vector<Face> CubeFaces()
{
    const Colour red = {200, 40, 40}, green = {40, 200, 40}, blue = {40, 40, 200};
    return {
        {TEXTURED, {Corner(-1, -1, -1), Corner(1, -1, -1), Corner(-1, 1, -1), Corner(1, 1, -1)}, {{255, 128, 192}}},
        {GOURAUD, {Corner(1, -1, 1), Corner(-1, -1, 1), Corner(1, 1, 1), Corner(-1, 1, 1)},
         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}},
        {LIT, {Corner(1, -1, -1), Corner(1, -1, 1), Corner(1, 1, -1), Corner(1, 1, 1)}, {{10, 20, 30}}},
        {FLAT, {Corner(-1, -1, 1), Corner(-1, -1, -1), Corner(-1, 1, 1), Corner(-1, 1, -1)}, {red}},
        {FLAT, {Corner(-1, -1, 1), Corner(1, -1, 1), Corner(-1, -1, -1), Corner(1, -1, -1)}, {green}},
        {FLAT, {Corner(-1, 1, -1), Corner(1, 1, -1), Corner(-1, 1, 1), Corner(1, 1, 1)}, {blue}},
    };
}

// Texel corners of the textured face: the image's 64 x 32 texels.
const int TEXEL_U[4] = {0, 63, 0, 63}, TEXEL_V[4] = {0, 0, 31, 31};
const uint16_t PAGE = 10, CLUT = 480 * 64;  // the fixture's image at (640, 0), colours at (0, 480)

// The model file: object 0 a triangle that is not drawn, object 1 the cube.
std::vector<uint32_t> CubeModel()
{
    std::vector<ShortVector> vertices;
    auto index = [&](Vec v) {
        for (size_t i = 0; i < vertices.size(); i++) {
            if (vertices[i].x == v.x && vertices[i].y == v.y && vertices[i].z == v.z) {
                return (uint16_t)i;
            }
        }
        vertices.push_back({(int16_t)v.x, (int16_t)v.y, (int16_t)v.z, 0});
        return (uint16_t)(vertices.size() - 1);
    };
    std::vector<Prim> primitives;
    for (const Face &f : CubeFaces()) {
        uint16_t p[4];
        for (int i = 0; i < 4; i++) {
            p[i] = index(f.corners[i]);
        }
        // Each kind's fields at the places of the format's table.
        static const struct {
            uint8_t mode, size, colourAt, colours, pointsAt, normalAt;
        } layouts[] = {{0x2D, 32, 20, 1, 24, 0}, {0x39, 28, 4, 4, 20, 0}, {0x28, 20, 4, 1, 10, 8}, {0x29, 16, 4, 1, 8, 0}};
        const auto &layout = layouts[f.kind];
        Prim prim(layout.mode, layout.size);
        for (int i = 0; i < layout.colours; i++) {
            const Colour &c = f.colours[i];
            prim.Rgb(layout.colourAt + 4 * i, (uint8_t)c.r, (uint8_t)c.g, (uint8_t)c.b);
        }
        for (int i = 0; i < 4; i++) {
            prim.H(layout.pointsAt + 2 * i, p[i]);
        }
        if (layout.normalAt) {
            prim.H(layout.normalAt, 0);
        }
        if (f.kind == TEXTURED) {
            prim.H(6, CLUT).H(10, PAGE);
            for (int i = 0; i < 4; i++) {
                prim.UV(4 + 4 * i, (uint8_t)TEXEL_U[i], (uint8_t)TEXEL_V[i]);
            }
        }
        primitives.push_back(prim);
    }
    TmdObjectData triangle = {{{0, 0, 0, 0}, {99, 0, 0, 0}, {0, 99, 0, 0}}, {},
                              {Prim(0x21, 16).Rgb(4, 255, 255, 255).H(8, 0).H(10, 1).H(12, 2)}};
    TmdObjectData cube = {vertices, {{4096, 0, 0, 0}}, primitives};
    return WriteTmd({triangle, cube});
}

// --- The picture, from the model through the device's transforms -------------------------
// The frame's rotation (as the program turns it: about y, then about x,
// 4096 units a turn) gives the local-to-screen matrix with the view's
// translation (0, 0, 8000); the device's world transform applies it, its
// view scales by (1, -1, 1), its projection has near 1, far 20480000 and
// the angle 2 atan(160 / 1000), and its 640 x 480 viewport spans x -1..1
// and y -0.75..0.75.
struct Camera {
    double r[3][3];
    Vec Apply(Vec p) const
    {
        return {r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z, r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z,
                r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z + DISTANCE};
    }
};

Camera CameraOfFrame(int n)
{
    double ay = (64 * n + 2304) * 2 * PI / 4096, ax = (256 * n + 1280) * 2 * PI / 4096;
    double cy = cos(ay), sy = sin(ay), cx = cos(ax), sx = sin(ax);
    double ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
    double rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
    Camera c;
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            c.r[i][j] = rx[i][0] * ry[0][j] + rx[i][1] * ry[1][j] + rx[i][2] * ry[2][j];
        }
    }
    return c;
}

// A point of the screen space (after the world transform) in device pixels.
void ToPixel(Vec s, double *px, double *py)
{
    double fov = 2 * atan(160.0 / 1000.0);
    double c = cos(fov / 2), sn = sin(fov / 2);
    Vec view = {s.x, -s.y, s.z};                       // view transform (1, -1, 1)
    double x = view.x * c, y = view.y * c, w = view.z * sn;  // projection
    double ndcX = x / w, ndcY = y / w;
    *px = (ndcX + 1) / 2 * WIDTH;                          // viewport, clip x -1..1
    *py = (0.75 - ndcY) / 1.5 * HEIGHT;                    // clip y -0.75..0.75
}

// The ray of a pixel position through the viewpoint, in screen space.
Vec RayOfPixel(double px, double py)
{
    double fov = 2 * atan(160.0 / 1000.0);
    double t = tan(fov / 2);
    double ndcX = px / WIDTH * 2 - 1, ndcY = 0.75 - py / HEIGHT * 1.5;
    return {ndcX * t, -ndcY * t, 1};
}

struct ScreenFace {
    const Face *face;
    Vec corners[4];      // screen space
    double px[4], py[4]; // device pixels
    bool facing;
};

// Signed distance of a pixel from the projected quad's outline: positive inside.
double Inside(const ScreenFace &f, double x, double y)
{
    static const int outline[4] = {0, 1, 3, 2};
    double orientation = 0;
    for (int k = 0; k < 4; k++) {
        int a = outline[k], b = outline[(k + 1) % 4];
        orientation += f.px[a] * f.py[b] - f.px[b] * f.py[a];
    }
    double least = 1e9;
    for (int k = 0; k < 4; k++) {
        int a = outline[k], b = outline[(k + 1) % 4];
        double ex = f.px[b] - f.px[a], ey = f.py[b] - f.py[a];
        double d = (ex * (y - f.py[a]) - ey * (x - f.px[a])) / sqrt(ex * ex + ey * ey);
        least = fmin(least, orientation > 0 ? d : -d);
    }
    return least;
}

// The weights of points 0 to 3 at the face's point hit by the pixel's ray,
// within the triangle of the fan (0, 1, 3 or 0, 3, 2) that holds it.
void Weights(const ScreenFace &f, double x, double y, double w[4])
{
    Vec d = RayOfPixel(x, y);
    Vec e1 = f.corners[1] - f.corners[0], e2 = f.corners[2] - f.corners[0];
    Vec n = Cross(e1, e2);
    double t = Dot(n, f.corners[0]) / Dot(n, d);
    Vec q = t * d - f.corners[0];
    double a = Dot(q, e1) / Dot(e1, e1), b = Dot(q, e2) / Dot(e2, e2);
    if (a >= b) {
        w[0] = 1 - a, w[1] = a - b, w[3] = b, w[2] = 0;
    } else {
        w[0] = 1 - b, w[3] = a, w[2] = b - a, w[1] = 0;
    }
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top-down
    Colour At(int x, int y) const
    {
        const uint8_t *p = &rgb[3 * (y * width + x)];
        return {(double)p[0], (double)p[1], (double)p[2]};
    }
};

bool ReadBmp(const std::string &path, Image *image)
{
    std::vector<uint8_t> file = ReadWholeFile(path);
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') {
        return false;
    }
    auto word = [&](int at) { return (int32_t)(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24); };
    int offset = word(10), width = word(18), height = word(22), bits = file[28];
    if (bits != 24 || height <= 0) {
        return false;
    }
    int stride = (width * 3 + 3) & ~3;
    if ((size_t)offset + (size_t)stride * height > file.size()) {
        return false;
    }
    image->width = width, image->height = height;
    image->rgb.resize(3 * width * height);
    for (int y = 0; y < height; y++) {
        const uint8_t *row = &file[offset + stride * (height - 1 - y)];
        for (int x = 0; x < width; x++) {
            uint8_t *out = &image->rgb[3 * (y * width + x)];
            out[0] = row[3 * x + 2], out[1] = row[3 * x + 1], out[2] = row[3 * x];
        }
    }
    return true;
}

bool Near(Colour a, Colour b, double tolerance)
{
    return fabs(a.r - b.r) <= tolerance && fabs(a.g - b.g) <= tolerance && fabs(a.b - b.b) <= tolerance;
}

std::string Describe(Colour c)
{
    char text[64];
    snprintf(text, sizeof text, "(%.0f, %.0f, %.0f)", c.r, c.g, c.b);
    return text;
}

// The texels of the fixture image as ImageMagick decodes it (64 x 32 RGBA).
struct Texels {
    std::vector<uint8_t> rgba;
    Colour At(int u, int v) const
    {
        const uint8_t *p = &rgba[4 * (v * 64 + u)];
        return {(double)p[0], (double)p[1], (double)p[2]};
    }
};

}  // namespace

TEST(ModelDemo, TheTurningCubeAsComputed)
{
    ScratchFolder folder;
    std::vector<uint32_t> model = CubeModel();
    folder.Write("model.tmd", model.data(), 4 * model.size());
    std::vector<uint8_t> tim = ReadWholeFile(std::string(TIM_FIXTURES) + "/four.tim");
    ASSERT_FALSE(tim.empty());
    folder.Write("texture.tim", tim.data(), tim.size());
    Texels texels;
    texels.rgba = ReadWholeFile(std::string(TIM_FIXTURES) + "/four.rgba");
    ASSERT_EQ(texels.rgba.size(), 64u * 32 * 4);

    std::string demo = "\"" + ThisProgramFolder() + "model_demo.exe\"";
    // The program sets the display mode: it runs on a desktop of its own.
    ASSERT_EQ(0, RunProgram(demo, folder.Path().c_str(), 240000, "ModelDemo"));

    std::map<std::string, int> checked;
    int frames = 0;
    for (int n = 0; n < 30; n++) {
        char name[32];
        snprintf(name, sizeof name, "frame%02d.bmp", n);
        Image image;
        if (!ReadBmp(folder.File(name), &image)) {
            continue;
        }
        frames++;
        SCOPED_TRACE(name);
        ASSERT_EQ(image.width, WIDTH);
        ASSERT_EQ(image.height, HEIGHT);

        Camera camera = CameraOfFrame(n);
        std::vector<Face> faces = CubeFaces();
        std::vector<ScreenFace> screen;
        for (const Face &f : faces) {
            ScreenFace s = {&f, {}, {}, {}, false};
            for (int i = 0; i < 4; i++) {
                s.corners[i] = camera.Apply(f.corners[i]);
                ToPixel(s.corners[i], &s.px[i], &s.py[i]);
            }
            Vec normal = Cross(s.corners[2] - s.corners[0], s.corners[1] - s.corners[0]);  // outward
            s.facing = Dot(normal, s.corners[0]) < 0;
            screen.push_back(s);
        }

        int mismatches = 0;
        auto expect = [&](int x, int y, Colour want, double tolerance, const char *what) {
            checked[what]++;
            Colour got = image.At(x, y);
            if (!Near(got, want, tolerance) && ++mismatches <= 8) {
                ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << Describe(got) << ", computed "
                              << Describe(want);
            }
        };
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                // Direct3D samples pixel (x, y) at that very position.
                double cx = x, cy = y;
                // The box, sorted at (8, 8) 40 x 24 and drawn two device pixels per console pixel.
                double box = fmin(fmin(cx - 16, 96 - cx), fmin(cy - 16, 64 - cy));
                if (box >= 2) {
                    expect(x, y, {200, 100, 50}, 16, "box");
                    continue;
                }
                const ScreenFace *inside = nullptr;
                bool nearCube = false;
                for (const ScreenFace &s : screen) {
                    if (!s.facing) {
                        continue;
                    }
                    double d = Inside(s, cx, cy);
                    if (d >= 2) {
                        inside = &s;
                    } else if (d > -2) {
                        nearCube = true;
                    }
                }
                if (!inside) {
                    if (!nearCube && box <= -2) {
                        expect(x, y, {0, 0, 0}, 24, "background");
                    }
                    continue;
                }
                const Face &f = *inside->face;
                double w[4];
                Weights(*inside, cx, cy, w);
                switch (f.kind) {
                case FLAT:
                    expect(x, y, f.colours[0], 16, "flat face");
                    break;
                case LIT:
                    expect(x, y, {192, 128, 64}, 16, "lit face");  // the ambient colour
                    break;
                case GOURAUD: {
                    Colour c = {0, 0, 0};
                    for (int i = 0; i < 4; i++) {
                        c.r += w[i] * f.colours[i].r, c.g += w[i] * f.colours[i].g, c.b += w[i] * f.colours[i].b;
                    }
                    expect(x, y, c, 24, "gouraud face");
                    break;
                }
                case TEXTURED: {
                    // Texel centres at the corners; nearest texels, away from their edges.
                    double u = 0, v = 0;
                    for (int i = 0; i < 4; i++) {
                        u += w[i] * (TEXEL_U[i] + 0.5), v += w[i] * (TEXEL_V[i] + 0.5);
                    }
                    double fu = u - floor(u), fv = v - floor(v);
                    if (fu < 0.25 || fu > 0.75 || fv < 0.25 || fv > 0.75) {
                        break;
                    }
                    Colour t = texels.At((int)u, (int)v);
                    const Colour &k = f.colours[0];
                    expect(x, y, {t.r * k.r / 255, t.g * k.g / 255, t.b * k.b / 255}, 24, "textured face");
                    break;
                }
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
    EXPECT_EQ(frames, 3);
    // Every kind of face was seen in some frame, not just a few pixels of it.
    for (const char *what : {"box", "background", "flat face", "lit face", "gouraud face", "textured face"}) {
        EXPECT_GE(checked[what], 1000) << what;
    }
}
