// The floor-picture page: one ImageData, made once, put on the canvas in an animation frame
// every 20 ms while "Start" is pressed.
const [start, view] = document.querySelectorAll('.form button');
const context = document.querySelector('canvas').getContext('2d');
// Any fixed content: stripes of the prism's colours, so that the copy is no plain fill.
const colours = [[0, 255, 255], [0, 255, 0], [255, 255, 0], [255, 153, 0], [255, 0, 255], [240, 240, 240]];
const pixels = new ImageData(141, 146);
for (let y = 0; y < 146; y++)
  for (let x = 0; x < 141; x++)
    pixels.data.set([...colours[Math.floor((x + y) / 8) % 6], 255], (y * 141 + x) * 4);
let timer = 0;
let frame = 0;
const paint = () => {
  frame = 0;
  context.putImageData(pixels, 0, 0);
};
const tick = () => {
  if (!frame) frame = requestAnimationFrame(paint);
};
paint();
start.addEventListener('click', () => {
  if (timer) {
    clearInterval(timer);
    timer = 0;
  } else {
    timer = setInterval(tick, 20);
  }
  start.textContent = timer ? 'Stop' : 'Start';
  view.disabled = !timer;
});
